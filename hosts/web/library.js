// What the web host asks of the browser: Web Audio, the page's storage, downloads and sharing, new
// tabs, the page's message box and its text input. Linked into the program with --js-library; the
// page (page/page.js) provides window.mediplumePage for the parts that are the page's own.

mergeInto(LibraryManager.library, {
  // --- Sound: decoded by the browser (MP3 included), played through one AudioContext ---
  $mpAudio: {
    context: null,
    effectsGain: null,
    buffers: {}, // path -> Promise of an AudioBuffer, or of null when it cannot be decoded
    effects: {}, // id -> {source, gain, stopped}
    music: null, // {path, loop, buffer, source, startedAt, offset, paused, stopped}
    musicGain: null,
    effectsVolume: 1,
    warned: {},
    played: 0, // effects that reached the speakers, for tests

    start: function () {
      if (mpAudio.context) return true;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      mpAudio.context = new Context();
      mpAudio.musicGain = mpAudio.context.createGain();
      mpAudio.musicGain.connect(mpAudio.context.destination);
      // Browsers let sound start only after the first touch or key: the page resumes it then.
      window.mediplumePage.onGesture(function () {
        if (mpAudio.context.state === 'suspended') mpAudio.context.resume();
      });
      window.mediplume.sound = function () {
        return { state: mpAudio.context.state, played: mpAudio.played };
      };
      return true;
    },

    warn: function (path, why) {
      if (mpAudio.warned[path]) return;
      mpAudio.warned[path] = true;
      console.warn('sound ' + path + ' cannot be played (' + why + ')');
    },

    buffer: function (path) {
      if (!(path in mpAudio.buffers)) {
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          mpAudio.buffers[path] = Promise.resolve(null);
          mpAudio.warn(path, 'no such file');
          return mpAudio.buffers[path];
        }
        // decodeAudioData takes the buffer over: give it a copy of the file's bytes.
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        mpAudio.buffers[path] = new Promise(function (resolve) {
          mpAudio.context.decodeAudioData(copy, resolve, function (e) {
            mpAudio.warn(path, (e && e.message) || 'the browser cannot decode it');
            resolve(null);
          });
        });
      }
      return mpAudio.buffers[path];
    },

    startMusic: function () {
      var m = mpAudio.music;
      if (!m || !m.buffer || m.paused || m.stopped || m.source) return;
      var source = mpAudio.context.createBufferSource();
      source.buffer = m.buffer;
      source.loop = m.loop;
      source.connect(mpAudio.musicGain);
      var offset = m.loop ? m.offset % m.buffer.duration : m.offset;
      if (offset >= m.buffer.duration) return; // played once to its end already
      source.start(0, offset);
      m.source = source;
      m.startedAt = mpAudio.context.currentTime - offset;
    },

    stopMusicSource: function () {
      var m = mpAudio.music;
      if (!m || !m.source) return;
      m.offset = mpAudio.context.currentTime - m.startedAt;
      try {
        m.source.stop();
      } catch (e) {}
      m.source = null;
    },
  },

  mpAudioStart__deps: ['$mpAudio'],
  mpAudioStart: function () {
    return mpAudio.start() ? 1 : 0;
  },

  mpMusicPlay__deps: ['$mpAudio'],
  mpMusicPlay: function (pathPtr, loop) {
    var path = UTF8ToString(pathPtr);
    mpAudio.stopMusicSource();
    var music = { path: path, loop: !!loop, buffer: null, source: null, offset: 0, paused: false, stopped: false };
    mpAudio.music = music;
    mpAudio.buffer(path).then(function (buffer) {
      if (mpAudio.music !== music || !buffer) return;
      music.buffer = buffer;
      mpAudio.startMusic();
    });
  },

  mpMusicPause__deps: ['$mpAudio'],
  mpMusicPause: function () {
    if (!mpAudio.music) return;
    mpAudio.stopMusicSource();
    mpAudio.music.paused = true;
  },

  mpMusicResume__deps: ['$mpAudio'],
  mpMusicResume: function () {
    if (!mpAudio.music) return;
    mpAudio.music.paused = false;
    mpAudio.startMusic();
  },

  mpMusicStop__deps: ['$mpAudio'],
  mpMusicStop: function () {
    if (!mpAudio.music) return;
    mpAudio.stopMusicSource();
    mpAudio.music.stopped = true;
  },

  mpMusicVolume__deps: ['$mpAudio'],
  mpMusicVolume: function (volume) {
    mpAudio.musicGain.gain.value = volume;
  },

  mpEffectPlay__deps: ['$mpAudio'],
  mpEffectPlay: function (id, pathPtr, loop, pitch, pan, gain) {
    var path = UTF8ToString(pathPtr);
    var effect = { source: null, gain: null, level: gain, stopped: false };
    mpAudio.effects[id] = effect;
    mpAudio.buffer(path).then(function (buffer) {
      if (!buffer || effect.stopped) {
        delete mpAudio.effects[id];
        return;
      }
      var context = mpAudio.context;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.playbackRate.value = pitch > 0 ? pitch : 1;
      effect.gain = context.createGain();
      effect.gain.gain.value = mpAudio.effectsVolume * gain;
      var last = effect.gain;
      if (context.createStereoPanner && pan !== 0) {
        var panner = context.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, pan));
        effect.gain.connect(panner);
        last = panner;
      }
      source.connect(effect.gain);
      last.connect(context.destination);
      source.onended = function () {
        if (mpAudio.effects[id] === effect) delete mpAudio.effects[id];
      };
      effect.source = source;
      source.start();
      mpAudio.played++;
    });
  },

  mpEffectStop__deps: ['$mpAudio'],
  mpEffectStop: function (id) {
    var effect = mpAudio.effects[id];
    if (!effect) return;
    effect.stopped = true;
    if (effect.source) {
      try {
        effect.source.stop();
      } catch (e) {}
    }
    delete mpAudio.effects[id];
  },

  mpEffectStopAll__deps: ['$mpAudio', 'mpEffectStop'],
  mpEffectStopAll: function () {
    Object.keys(mpAudio.effects).forEach(function (id) {
      _mpEffectStop(id);
    });
  },

  mpEffectsVolume__deps: ['$mpAudio'],
  mpEffectsVolume: function (volume) {
    mpAudio.effectsVolume = volume;
    Object.keys(mpAudio.effects).forEach(function (id) {
      var effect = mpAudio.effects[id];
      if (effect.gain) effect.gain.gain.value = volume * effect.level;
    });
  },

  // --- The store: one text in the page's local storage, which outlives a reload and the tab ---
  // The text under `key` (the caller frees it), or null when there is none or storage is refused.
  mpStorageRead: function (keyPtr) {
    var text = null;
    try {
      text = window.localStorage.getItem(UTF8ToString(keyPtr));
    } catch (e) {
      console.warn('the browser refuses its storage: ' + e);
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  // Replaces the text under `key` whole (a write either happens or not); 0 with the reason in
  // `reasonPtr` (room for `reasonSize` bytes) when the browser refuses it, e.g. when it is full.
  mpStorageWrite: function (keyPtr, textPtr, reasonPtr, reasonSize) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(textPtr));
      return 1;
    } catch (e) {
      stringToUTF8(String((e && e.message) || e), reasonPtr, reasonSize);
      return 0;
    }
  },

  // Asks the browser to keep the storage even when it runs short of room.
  mpStoragePersist: function () {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  },

  // --- The host's calls ---
  // Hands the picture file at `pathPtr` to the browser's share sheet where it has one for files,
  // else downloads it as `namePtr`.
  mpSharePicture: function (pathPtr, namePtr, share) {
    var path = UTF8ToString(pathPtr);
    var name = UTF8ToString(namePtr);
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('the picture ' + path + ' is not there: nothing to ' + (share ? 'share' : 'save'));
      return 0;
    }
    var blob = new Blob([bytes], { type: 'image/png' });
    if (window.mediplumePage) window.mediplumePage.pictureHandedOver(name, bytes.length);
    if (share && navigator.canShare && typeof File === 'function') {
      var file = new File([blob], name, { type: 'image/png' });
      if (navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: 'Mediplume' }).catch(function (e) {
          console.log('share: ' + e);
        });
        return 1;
      }
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    document.body.removeChild(link);
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
    return 1;
  },

  // Opens a web address in a new tab, which gets no hold on this page. (With that, the browser
  // answers nothing back, not even whether a pop-up blocker stopped it.)
  mpOpenTab: function (urlPtr) {
    window.open(UTF8ToString(urlPtr), '_blank', 'noopener,noreferrer');
  },

  mpShowMessage: function (titlePtr, messagePtr) {
    if (window.mediplumePage) window.mediplumePage.showMessage(UTF8ToString(titlePtr), UTF8ToString(messagePtr));
  },

  // The on-screen keyboard: shown while a text field is attached.
  mpTextInput: function (active) {
    if (window.mediplumePage) window.mediplumePage.textInput(!!active);
  },

  mpLog: function (level, textPtr) {
    var text = UTF8ToString(textPtr);
    if (level >= 3) console.error(text);
    else if (level === 2) console.warn(text);
    else console.log(text);
  },
});

// --- The page's own parts (page/page.js) ---
mergeInto(LibraryManager.library, {
  // Headless runs draw at a fixed frame size whatever the window.
  mpFixFrame: function (width, height) {
    window.mediplumePage.fixFrame(width, height);
  },
  mpFirstFrame: function () {
    window.mediplumePage.firstFrame();
  },
  mpFinished: function (status) {
    window.mediplumePage.finished(status);
  },
  mpFailed: function (messagePtr) {
    window.mediplumePage.failed(UTF8ToString(messagePtr));
  },
});
