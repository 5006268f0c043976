# The app as a web page (built with emcmake): escape-trio.js and escape-trio.wasm in the build's
# app/ folder. The page, its packs of files (the title's, each game's, the scripts') and its
# service worker are made from them by platform/web/package.py, which scripts/web runs.
set(page_dir ${CMAKE_CURRENT_LIST_DIR})
target_link_options(escape-trio PRIVATE
  # What SDL2's browser code calls in emscripten's own JavaScript (its port would add these);
  # named in a file, as the shell would take their leading $ for its own.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_dir}/library_funcs.json
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
  -sEXIT_RUNTIME=0 -sMODULARIZE=0 -sINVOKE_RUN=1
  # The page writes each pack's files into the file system itself, as they arrive.
  -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS)
set_target_properties(escape-trio PROPERTIES SUFFIX ".js")
