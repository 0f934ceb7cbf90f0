// The page around the game: it loads the pack with a progress bar, hands the game the options in
// its address, sizes the canvas to the window, turns touches, the mouse, keys, typing and the
// browser's back into the game's input, and shows what the game tells. Tests read window.mediplume.
'use strict';

(function () {
  var canvas = document.getElementById('game');
  var typing = document.getElementById('typing');
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var loadingText = document.getElementById('loading-text');
  var problem = document.getElementById('problem');
  var statusLine = document.getElementById('status');
  var message = document.getElementById('message');
  var ready = false;
  var fixedFrame = null;
  var gestureHandlers = [];

  // The address's query as the program's options: "?seed=7&autoplay&dump-at=end+/run/end.json"
  // is "--seed=7 --autoplay --dump-at end /run/end.json". "script=URL" fetches that script first.
  var args = [];
  var scriptUrl = null;
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (key === 'script') scriptUrl = value;
    else if (value === '') args.push('--' + key);
    else if (/\s/.test(value.trim())) args.push.apply(args, ['--' + key].concat(value.trim().split(/\s+/)));
    else args.push('--' + key + '=' + value);
  });
  if (scriptUrl !== null) args.push('--script', '/run/script.txt');

  function call(name) {
    if (!ready) return;
    var f = Module['_mediplume_' + name];
    f.apply(null, Array.prototype.slice.call(arguments, 1));
  }

  function callText(name, text) {
    if (!ready || !text) return;
    var size = Module.lengthBytesUTF8(text) + 1;
    var pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    Module['_mediplume_' + name](pointer);
    Module._free(pointer);
  }

  // --- What the program asks of the page (library.js calls these) ---
  window.mediplumePage = {
    onGesture: function (handler) {
      gestureHandlers.push(handler);
    },
    fixFrame: function (width, height) {
      fixedFrame = { width: width, height: height };
      fitCanvas();
    },
    firstFrame: function () {
      window.mediplume.firstFrameMs = performance.now();
      loading.style.display = 'none';
    },
    finished: function (status) {
      window.mediplume.finishedStatus = status;
      statusLine.textContent = status === 0 ? 'The run is over: all went well.' : 'The run is over: status ' + status;
    },
    failed: function (text) {
      window.mediplume.problem = text;
      progress.style.display = 'none';
      loadingText.textContent = 'Mediplume cannot start:';
      problem.textContent = text;
      loading.style.display = 'flex';
    },
    showMessage: function (title, text) {
      document.getElementById('message-title').textContent = title;
      document.getElementById('message-text').textContent = text;
      message.style.display = 'flex';
      document.getElementById('message-ok').focus();
    },
    textInput: function (active) {
      if (active) {
        typing.value = ' ';
        typing.focus({ preventScroll: true });
      } else {
        typing.blur();
      }
    },
    pictureHandedOver: function (name, bytes) {
      window.mediplume.pictures.push({ name: name, bytes: bytes });
    },
  };

  // --- What tests read ---
  window.mediplume = {
    firstFrameMs: null,
    finishedStatus: null,
    problem: null,
    pictures: [], // {name, bytes} of each picture handed to the browser to save or share
    sound: function () {
      return { state: 'none', played: 0 }; // until the program has started its sound
    },
    touches: [], // the last touches handed to the game: {phase, finger, x, y}
    running: function () {
      return ready;
    },
    dump: function () {
      return JSON.parse(Module.UTF8ToString(Module._mediplume_dump()));
    },
    status: function () {
      return Module._mediplume_status();
    },
  };

  document.getElementById('message-ok').addEventListener('click', function () {
    message.style.display = 'none';
  });

  // --- The canvas fills the window at the screen's own pixels; headless runs keep a fixed frame ---
  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var width, height;
    if (fixedFrame) {
      width = fixedFrame.width;
      height = fixedFrame.height;
      canvas.style.width = width / ratio + 'px';
      canvas.style.height = height / ratio + 'px';
    } else {
      width = Math.max(1, Math.round(canvas.clientWidth * ratio));
      height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!fixedFrame) call('resize', width, height);
  }
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  function gesture() {
    gestureHandlers.forEach(function (handler) {
      handler();
    });
  }

  // --- Touches and the mouse: every finger its own touch; the mouse is finger 0, fingers count from 1 ---
  var fingers = {}; // pointerId -> finger number
  function fingerFor(event) {
    if (event.pointerType === 'mouse') return 0;
    var taken = {};
    Object.keys(fingers).forEach(function (id) {
      taken[fingers[id]] = true;
    });
    var n = 1;
    while (taken[n]) n++;
    return n;
  }
  function touch(phase, event) {
    var box = canvas.getBoundingClientRect();
    var x = ((event.clientX - box.left) * canvas.width) / Math.max(box.width, 1);
    var y = ((event.clientY - box.top) * canvas.height) / Math.max(box.height, 1);
    var finger = fingers[event.pointerId];
    call('touch', phase, finger, x, y);
    var seen = window.mediplume.touches;
    seen.push({ phase: phase, finger: finger, x: x, y: y });
    if (seen.length > 64) seen.shift();
  }
  canvas.addEventListener('pointerdown', function (event) {
    gesture();
    if (event.pointerType === 'mouse' && event.button !== 0) return;
    if (event.pointerId in fingers) return; // a second down without an up
    fingers[event.pointerId] = fingerFor(event);
    canvas.setPointerCapture(event.pointerId);
    touch(0, event);
    event.preventDefault();
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.pointerId in fingers) touch(1, event);
  });
  function lift(phase) {
    return function (event) {
      if (!(event.pointerId in fingers)) return;
      touch(phase, event);
      delete fingers[event.pointerId];
    };
  }
  canvas.addEventListener('pointerup', lift(2));
  canvas.addEventListener('pointercancel', lift(3));
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  // --- Keys: Escape is the back key (the game hears releases); typing goes through the text box ---
  document.addEventListener('keydown', gesture);
  document.addEventListener('keyup', function (event) {
    if (event.key === 'Escape') call('back');
  });
  typing.addEventListener('keydown', function (event) {
    if (event.isComposing) return;
    if (event.key === 'Backspace') {
      call('backspace');
      event.preventDefault();
    } else if (event.key === 'Enter') {
      if (!event.repeat) call('enter');
      event.preventDefault();
    }
  });
  // On-screen keyboards often send no key codes: what they do arrives as input. The box always holds
  // one space, so a delete has something to delete and is seen.
  typing.addEventListener('beforeinput', function (event) {
    var kind = event.inputType;
    if (kind === 'insertText' || kind === 'insertReplacementText') {
      callText('text', event.data || (event.dataTransfer && event.dataTransfer.getData('text/plain')));
    } else if (kind === 'insertFromPaste' && event.dataTransfer) {
      callText('text', event.dataTransfer.getData('text/plain'));
    } else if (kind === 'deleteContentBackward') {
      call('backspace');
    } else if (kind === 'insertLineBreak' || kind === 'insertParagraph') {
      call('enter');
    } else {
      return; // composing: its text comes at the end
    }
    event.preventDefault();
  });
  typing.addEventListener('compositionend', function (event) {
    callText('text', event.data);
    typing.value = ' ';
  });

  // --- The browser's back is the game's back key: the page keeps one step of history to catch it ---
  history.replaceState({ mediplume: 'start' }, '');
  history.pushState({ mediplume: 'game' }, '');
  window.addEventListener('popstate', function () {
    call('back');
    history.pushState({ mediplume: 'game' }, '');
  });

  // --- A hidden tab is the app in the background; leaving the page keeps the store ---
  document.addEventListener('visibilitychange', function () {
    call('visible', document.visibilityState === 'visible' ? 1 : 0);
  });
  window.addEventListener('pagehide', function () {
    call('flush');
  });

  // --- Loading: the pack's progress, then the program ---
  window.Module = {
    arguments: args,
    canvas: canvas,
    preRun: [
      function () {
        if (scriptUrl === null) return;
        Module.addRunDependency('script');
        fetch(scriptUrl)
          .then(function (response) {
            if (!response.ok) throw new Error(scriptUrl + ': ' + response.status + ' ' + response.statusText);
            return response.text();
          })
          .then(function (text) {
            Module.FS.mkdir('/run');
            Module.FS.writeFile('/run/script.txt', text);
            Module.removeRunDependency('script');
          })
          .catch(function (error) {
            window.mediplumePage.failed('the script could not be fetched: ' + error.message);
          });
      },
    ],
    onRuntimeInitialized: function () {
      ready = true;
      fitCanvas();
    },
    setStatus: function (text) {
      var parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (parts) {
        progress.max = Number(parts[2]);
        progress.value = Number(parts[1]);
        loadingText.textContent = 'Loading… ' + Math.floor((100 * progress.value) / Math.max(progress.max, 1)) + '%';
      } else if (text) {
        loadingText.textContent = text;
      }
    },
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.error(text);
    },
    onAbort: function (what) {
      window.mediplumePage.failed('the program stopped: ' + what);
    },
  };
})();
