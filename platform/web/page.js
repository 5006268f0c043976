// The page around the app: checks that the browser can run it, fetches the module and the title's
// pack with the loading screen's bar following the bytes (saying so when a download fails), starts
// the app with the script named in the address, fetches each game's pack when the app first asks
// for it, and does what only the page can: full screen and landscape on request, the wake lock,
// new tabs, sound once the player has touched the page, and the service worker that keeps the
// files for a start with no network.
(function () {
  'use strict';
  // The site's files by their content-named names and sizes (written in by package.py).
  var site = /*@SITE@*/null;
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var shown = false;
  var times = window.pageTimes = { opened: performance.now(), packs: {} };
  // The app's last lines, kept for a test whose driver cannot read the console.
  var lines = window.pageLines = [];
  function keepLine(line) {
    lines.push(line);
    if (lines.length > 500) lines.shift();
  }

  // One plain message over the page, with a reload button when trying again may help.
  function say(text, reload) {
    if (shown) return;
    shown = true;
    message.textContent = text;
    if (reload) {
      var again = document.createElement('button');
      again.type = 'button';
      again.textContent = 'Reload';
      again.onclick = function () { location.reload(); };
      message.appendChild(again);
    }
    message.style.display = 'flex';
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run Escape Trio: it has no WebAssembly. ' +
        'Please open the page in a current Chrome, Firefox, Safari or Edge.');
    return;
  }

  // ?script=NAME plays one of the app's scripts (from its scripts pack) in the page.
  var params = new URLSearchParams(location.search);
  var args = [];
  var script = params.get('script');
  if (script !== null) {
    if (!/^[A-Za-z0-9_]+\.script$/.test(script)) {
      say('The address names no script of the app: ' + script);
      return;
    }
    args.push('--script', '/scripts/' + script);
  }
  var ads = params.get('ads');
  if (ads !== null) args.push('--ads', ads);

  function failed(what) {
    say('Escape Trio could not be downloaded (' + what + '). ' +
        'Check the connection and reload the page.', true);
  }

  // The service worker keeps every file the page has fetched, so that the app starts with the
  // network off; each pack is handed to it once it has arrived. It is registered once the title
  // shows, so that what it keeps comes from the browser's cache, not over the network again.
  var startKeeper = null;
  var keeper = new Promise(function (resolve) { startKeeper = resolve; }).then(function () {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return null;
    return navigator.serviceWorker.register('sw.js').then(function () {
      return navigator.serviceWorker.ready;
    });
  }).catch(function () { return null; });
  function keep(name) {
    keeper.then(function (reg) {
      if (reg && reg.active) reg.active.postMessage({ keep: name });
    });
  }

  // Fetches the file `entry` names; `progress(bytes)` follows its arrival.
  function get(entry, progress) {
    return fetch(entry.file).then(function (reply) {
      if (!reply.ok) throw new Error(entry.file + ': ' + reply.status + ' ' + reply.statusText);
      if (!reply.body || !reply.body.getReader) {
        return reply.arrayBuffer().then(function (b) { progress(b.byteLength); return b; });
      }
      var reader = reply.body.getReader();
      var parts = [];
      var got = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) {
            var whole = new Uint8Array(got);
            var at = 0;
            parts.forEach(function (p) { whole.set(p, at); at += p.length; });
            return whole.buffer;
          }
          parts.push(r.value);
          got += r.value.length;
          progress(got);
          return next();
        });
      }
      return next();
    }).then(function (bytes) { keep(entry.file); return bytes; }, function (e) {
      throw new Error(e && e.message && e.message.indexOf(entry.file) === 0 ? e.message
                      : entry.file + ': ' + (e && e.message ? e.message : 'no answer'));
    });
  }

  // A pack's files written into the module's file system at the paths the app reads.
  function unpack(bytes) {
    var view = new DataView(bytes);
    var length = view.getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, length)));
    var at = 4 + length;
    var fs = window.Module.FS || window.FS;
    index.forEach(function (file) {
      var path = file[0];
      fs.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      fs.writeFile(path, new Uint8Array(bytes, at, file[1]));
      at += file[1];
    });
  }

  // The games' packs by module name: fetched when the app first asks, then here.
  var packs = {};
  function packageState(name) {
    var entry = site.games[name];
    if (!entry) return { here: true };  // no pack of its own: the app says what is missing
    var pack = packs[name];
    if (!pack) {
      pack = packs[name] = { here: false, error: '' };
      var asked = performance.now();
      get(entry, function () {}).then(function (bytes) {
        unpack(bytes);
        pack.here = true;
        times.packs[name] = { asked: asked, here: performance.now(), bytes: entry.size };
      }, function (e) {
        pack.error = e.message;
        failed(e.message);
      });
    }
    return pack;
  }

  // The wake lock, asked whenever the app wants it and the page shows (the browser drops it
  // when the page is hidden).
  var wantAwake = false;
  var awakeLock = null;
  function askAwake() {
    if (!wantAwake || awakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      awakeLock = lock;
      lock.addEventListener('release', function () { awakeLock = null; });
      if (!wantAwake) lock.release();
    }, function () {});
  }
  document.addEventListener('visibilitychange', askAwake);

  // Browsers keep sound off until the player touches the page: it is resumed on each touch, key
  // or click while it is held.
  function wakeSound() {
    var sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
    document.addEventListener(type, wakeSound, true);
  });

  // Full screen on request, turned to landscape where the browser lets a page do that. The card
  // that asks to turn the phone stays until the phone is turned, whatever the browser allows.
  var full = document.getElementById('full');
  function fullScreen() {
    var page = document.documentElement;
    var ask = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!ask) return;
    Promise.resolve(ask.call(page)).then(function () {
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('landscape').catch(function () {});
      }
    }, function () {});
  }
  function showFullButton() {
    var canAsk = document.fullscreenEnabled || document.webkitFullscreenEnabled;
    var isFull = document.fullscreenElement || document.webkitFullscreenElement;
    full.style.display = canAsk && !isFull ? 'block' : 'none';
  }
  full.onclick = fullScreen;
  document.addEventListener('fullscreenchange', showFullButton);
  document.addEventListener('webkitfullscreenchange', showFullButton);
  document.getElementById('turn-play').onclick = fullScreen;

  // What must arrive before the title: the glue, the module and the title's pack; a script's run
  // also takes the scripts and every game's pack first, so that it plays the same every time.
  var first = [site.glue, site.wasm, site.title];
  if (script !== null) {
    first.push(site.scripts);
    Object.keys(site.games).sort().forEach(function (name) { first.push(site.games[name]); });
  }
  var total = first.reduce(function (sum, e) { return sum + e.size; }, 0);
  var arrived = first.map(function () { return 0; });
  times.firstBytes = total;
  function showProgress() {
    var got = arrived.reduce(function (a, b) { return a + b; }, 0);
    var percent = Math.min(100, Math.floor(got * 100 / total));
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    status.textContent = percent < 100 ? 'Loading… ' + percent + ' %' : 'Opening the doors…';
    times.progress = percent;
  }
  times.loadingShown = performance.now();

  Promise.all(first.map(function (entry, i) {
    return get(entry, function (n) { arrived[i] = n; showProgress(); });
  })).then(function (files) {
    times.downloaded = performance.now();
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: files[1],
      preRun: [function () {
        files.slice(2).forEach(unpack);
        if (script !== null) {
          Object.keys(site.games).forEach(function (name) { packs[name] = { here: true }; });
        }
      }],
      packageState: packageState,
      print: function (line) { keepLine(line); console.log(line); },
      printErr: function (line) { keepLine(line); console.error(line); },
      onAbort: function (what) { say('Escape Trio stopped: ' + what, true); },
      keepAwake: function (on) {
        wantAwake = on;
        if (on) askAwake(); else if (awakeLock) awakeLock.release();
      },
      openTab: function (url) {
        var tab = window.open(url, '_blank');
        if (!tab) return false;
        tab.opener = null;
        return true;
      },
      turnDrawn: function (ms) {
        times.turns = (times.turns || 0) + 1;
        times.turnTotal = (times.turnTotal || 0) + ms;
        times.turnMax = Math.max(times.turnMax || 0, ms);
      },
      pictureShown: function () {
        if (times.shown) return;
        times.shown = performance.now();
        loading.classList.add('gone');
        startKeeper();
      },
      loopEnded: function () { times.ended = performance.now(); }
    };
    var tag = document.createElement('script');
    tag.textContent = new TextDecoder().decode(files[0]);
    document.body.appendChild(tag);
    document.body.classList.add('running');
    showFullButton();
  }, function (error) { failed(error.message); });
})();
