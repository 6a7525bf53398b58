// Linked into the page's build ahead of the game (--pre-js). SDL's Web Audio output asks its audio
// context for a ScriptProcessorNode, which browsers have deprecated; this gives SDL a context of
// its own whose "script processor" is fed to an AudioWorklet instead. The worklet asks for a block
// whenever it has played one, the game's mixer fills it on the main thread, and the block goes
// over the worklet's port (no shared memory, so the page needs no cross-origin isolation). The
// real AudioContext starts at the player's first touch, the earliest a browser lets it play.
(function () {
  if (typeof window === 'undefined' || typeof AudioWorkletNode === 'undefined') return;  // SDL's own path

  const kSampleRate = 44100;     // the game mixes at this rate; the context resamples
  const kBlocksAhead = 6;        // blocks queued in the worklet: about 70 ms of 512-frame blocks

  const kProcessor = `
    class ThreadlineOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.blocks = [];
        this.offset = 0;
        this.port.onmessage = (e) => this.blocks.push(e.data);
      }
      process(inputs, outputs) {
        const out = outputs[0];
        const frames = out[0].length;
        let written = 0;
        while (written < frames && this.blocks.length > 0) {
          const block = this.blocks[0];
          const n = Math.min(frames - written, block[0].length - this.offset);
          for (let c = 0; c < out.length; ++c) {
            out[c].set(block[Math.min(c, block.length - 1)].subarray(this.offset, this.offset + n), written);
          }
          written += n;
          this.offset += n;
          if (this.offset === block[0].length) {
            this.blocks.shift();
            this.offset = 0;
            this.port.postMessage(1);  // one played: send another
          }
        }
        return true;  // a gap is silence; the output stays
      }
    }
    registerProcessor('threadline-output', ThreadlineOutput);`;

  const activated = function () { return !navigator.userActivation || navigator.userActivation.hasBeenActive; };

  // What SDL sees as its AudioContext: the parts its Web Audio code uses.
  const audio = {
    sampleRate: kSampleRate,
    state: 'suspended',
    destination: {},
    context: null,
    node: null,
    source: null,
    queued: 0,
    blocksSent: 0,
    createScriptProcessor(frames, inputs, channels) {
      const source = {
        frames: frames,
        channels: channels,
        onaudioprocess: null,
        connect() { audio.source = source; audio.fill(); },
        disconnect() { if (audio.source === source) audio.source = null; },
      };
      return source;
    },
    // SDL resumes on its own listeners, which include touchstart, before a touch counts as the
    // player's; the page's listeners below start it once it does.
    resume() { audio.start(); return Promise.resolve(); },
    close() {
      if (audio.context) audio.context.close();
      audio.context = null;
      audio.node = null;
      audio.state = 'closed';
      return Promise.resolve();
    },
    start() {
      if (audio.context || audio.state === 'closed' || !activated()) return;
      const context = new AudioContext({ sampleRate: kSampleRate, latencyHint: 'interactive' });
      audio.context = context;
      const url = URL.createObjectURL(new Blob([kProcessor], { type: 'text/javascript' }));
      context.audioWorklet.addModule(url).then(function () {
        URL.revokeObjectURL(url);
        if (audio.context !== context) return;
        const channels = audio.source ? audio.source.channels : 1;
        const node = new AudioWorkletNode(context, 'threadline-output',
                                          { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels] });
        node.port.onmessage = function () {
          audio.queued = Math.max(0, audio.queued - 1);
          audio.fill();
        };
        node.connect(context.destination);
        audio.node = node;
        audio.state = 'running';
        audio.fill();
        return context.resume();
      }).catch(function (err) { console.warn('Sound could not start: ' + err); });
    },
    // Tops the worklet's queue up with blocks from the game's mixer.
    fill() {
      const source = audio.source;
      while (audio.node && source && source.onaudioprocess && audio.queued < kBlocksAhead) {
        const block = [];
        for (let c = 0; c < source.channels; ++c) block.push(new Float32Array(source.frames));
        source.onaudioprocess({ outputBuffer: { numberOfChannels: source.channels,
                                                getChannelData: function (c) { return block[c]; } } });
        audio.node.port.postMessage(block, block.map(function (b) { return b.buffer; }));
        audio.queued += 1;
        audio.blocksSent += 1;
      }
    },
  };

  Module.SDL2 = Object.assign(Module.SDL2 || {}, { audioContext: audio });
  Module.threadlineAudio = audio;
  for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, function () { audio.start(); }, { capture: true, passive: true });
  }
})();
