// The page around the app: checks that the browser can run it, fetches the module and its packed
// assets (saying so when a download fails), starts the app with the script named in the address,
// and does what only the page can: full screen and landscape on request, the wake lock, new tabs,
// and sound once the player has touched the page.
(function () {
  'use strict';
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');
  var shown = false;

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

  // ?script=NAME plays one of the app's scripts (from its packed scripts folder) in the page.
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

  var times = window.pageTimes = { opened: performance.now() };
  function failed(what) {
    say('Escape Trio could not be downloaded (' + what + '). ' +
        'Check the connection and reload the page.', true);
  }
  function get(name) {
    return fetch(name).then(function (reply) {
      if (!reply.ok) throw new Error(name + ': ' + reply.status + ' ' + reply.statusText);
      return reply.arrayBuffer();
    });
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

  // Full screen on request, turned to landscape where the browser lets a page do that.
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
  document.getElementById('turn-play').onclick = function () {
    document.body.classList.add('turn-dismissed');
    fullScreen();
  };

  Promise.all([get('escape-trio.wasm'), get('escape-trio.data')]).then(function (files) {
    times.downloaded = performance.now();
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: files[0],
      getPreloadedPackage: function () { return files[1]; },
      print: function (line) { console.log(line); },
      printErr: function (line) { console.error(line); },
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
      pictureShown: function () { if (!times.shown) times.shown = performance.now(); },
      loopEnded: function () { times.ended = performance.now(); }
    };
    var tag = document.createElement('script');
    tag.src = 'escape-trio.js';
    tag.onerror = function () { failed('escape-trio.js'); };
    document.body.appendChild(tag);
    document.body.classList.add('running');
    showFullButton();
  }, function (error) { failed(error.message); });
})();
