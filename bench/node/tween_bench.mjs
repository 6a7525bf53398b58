// The tween comparison: bench_tween_sample (C++) against @tweenjs/tween.js on the same load.
// 3000 objects, each with exactly one position tween (1.0 to 1.6 s, out-quad) going out to a point
// and back home; a tween that finished is started again from where its object stands, in the frame
// that saw it finish, inside the timed frames on both sides. Both time the same frames after the
// same warm-up by a monotonic wall clock, each sample in a fresh process, C++ and JS interleaved.
//
//   node tween_bench.mjs sample                      one tween.js sample: "ns_per_tween N"
//   node tween_bench.mjs compare BENCH_TWEEN_SAMPLE [SAMPLES]
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { Group, Tween } from '@tweenjs/tween.js';

const COUNT = 3000;
const FRAMES = 3000;
const WARM_UP = 200;

function sample() {
  const group = new Group();
  const targets = Array.from({ length: COUNT }, () => ({ x: 0, y: 0, z: 0 }));
  const aways = Array.from({ length: COUNT }, (_, i) => ({ x: i % 17, y: 1, z: i % 5 }));
  const homes = Array.from({ length: COUNT }, () => ({ x: 0, y: 0, z: 0 }));
  const tweens = targets.map((t) => new Tween(t, group).easing((k) => k * (2 - k)));
  const legs = new Array(COUNT).fill(0);
  let now = 0;
  const startLeg = (i) => {
    const to = legs[i] % 2 === 0 ? aways[i] : homes[i];
    tweens[i].to(to, (1.0 + (i % 7) * 0.1) * 1000).start(now, true);
    legs[i]++;
  };
  const frame = () => {
    now += 1000 / 60;
    group.update(now);
    for (let i = 0; i < COUNT; i++) if (!tweens[i].isPlaying()) startLeg(i);
  };
  for (let i = 0; i < COUNT; i++) startLeg(i);
  for (let f = 0; f < WARM_UP; f++) frame();
  const begin = process.hrtime.bigint();
  for (let f = 0; f < FRAMES; f++) frame();
  const elapsed = Number(process.hrtime.bigint() - begin);
  // Read the targets so the work cannot be thrown away.
  if (!Number.isFinite(targets.reduce((s, t) => s + t.x + t.z, 0))) throw new Error('bad tween values');
  return elapsed / FRAMES / COUNT;
}

function run(command, args) {
  const r = spawnSync(command, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${command} failed: ${r.stderr || r.error}`);
  return r.stdout;
}

const field = (text, name) => {
  const m = text.match(new RegExp(`${name} ([0-9.]+)`));
  if (!m) throw new Error(`no ${name} in: ${text}`);
  return Number(m[1]);
};

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

function compare(cppBinary, samples) {
  const self = fileURLToPath(import.meta.url);
  const cpp = [];
  const js = [];
  let allocs = 0;
  for (let s = 0; s < samples; s++) {
    const out = run(cppBinary, [String(FRAMES), String(WARM_UP)]);
    cpp.push(field(out, 'ns_per_tween'));
    allocs = Math.max(allocs, field(out, 'allocs_per_frame'));
    js.push(field(run(process.execPath, [self, 'sample']), 'ns_per_tween'));
  }
  const f = (x) => x.toFixed(2).padStart(8);
  console.log(`tween comparison: ${COUNT} tweens, ${FRAMES} frames a sample after ${WARM_UP} warm-up frames, ` +
              `${samples} samples each side, interleaved, wall clock`);
  console.log(`  threadline ns/tween  min ${f(Math.min(...cpp))}  median ${f(median(cpp))}` +
              `  (most allocations per frame in a sample: ${allocs})`);
  console.log(`  tween.js   ns/tween  min ${f(Math.min(...js))}  median ${f(median(js))}`);
  console.log(`  tween.js / threadline: ${(Math.min(...js) / Math.min(...cpp)).toFixed(1)}x by the minima, ` +
              `${(median(js) / median(cpp)).toFixed(1)}x by the medians`);
  console.log(`  samples threadline: ${cpp.map((x) => x.toFixed(2)).join(' ')}`);
  console.log(`  samples tween.js:   ${js.map((x) => x.toFixed(2)).join(' ')}`);
}

const [mode, ...rest] = process.argv.slice(2);
if (mode === 'sample') {
  console.log(`ns_per_tween ${sample().toFixed(3)}`);
} else if (mode === 'compare' && rest[0]) {
  compare(rest[0], rest[1] ? Number(rest[1]) : 7);
} else {
  console.error('usage: node tween_bench.mjs sample | compare BENCH_TWEEN_SAMPLE [SAMPLES]');
  process.exit(2);
}
