# The app as a web page (built with emcmake): escape-trio.js and escape-trio.wasm, the packed
# assets in escape-trio.data (the shell's art, every game's package folder, the DejaVu faces and
# the app's scripts), and the page itself, all in the build's app/ folder.
set(page_dir ${CMAKE_CURRENT_LIST_DIR})
set(page_files
  # Kept at the paths the app reads them from on the desktop, so no path changes.
  "SHELL:--preload-file ${ESCAPE_TRIO_ASSETS}@${ESCAPE_TRIO_ASSETS}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/games@${CMAKE_SOURCE_DIR}/games"
  "SHELL:--exclude-file *.cpp" "SHELL:--exclude-file *.h" "SHELL:--exclude-file CMakeLists.txt"
  "SHELL:--exclude-file make-sounds")
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  list(APPEND page_files
       "SHELL:--preload-file ${ESCAPE_TRIO_FONT_DIR}/${face}@${ESCAPE_TRIO_FONT_DIR}/${face}")
endforeach()
# The app's scripts, which the page's address may name (?script=launcher.script).
list(APPEND page_files "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scripts/app@/scripts")
target_link_options(escape-trio PRIVATE
  ${page_files}
  # What SDL2's browser code calls in emscripten's own JavaScript (its port would add these);
  # named in a file, as the shell would take their leading $ for its own.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${page_dir}/library_funcs.json
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web
  -sEXIT_RUNTIME=0 -sMODULARIZE=0 -sINVOKE_RUN=1
  # The page fetches the data itself, to say so when a download fails.
  -sFORCE_FILESYSTEM=1)
set_target_properties(escape-trio PROPERTIES SUFFIX ".js")
set_property(TARGET escape-trio APPEND PROPERTY LINK_DEPENDS
  ${page_dir}/index.html ${page_dir}/page.js)
add_custom_command(TARGET escape-trio POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_dir}/index.html ${page_dir}/page.js
          $<TARGET_FILE_DIR:escape-trio>)
