// The same load as BM_TweenUpdate3000 on @tweenjs/tween.js: 3000 position tweens updated per
// frame, each repeating. Prints nanoseconds per tween per frame.
import { Group, Tween } from '@tweenjs/tween.js';

const COUNT = 3000;
const FRAMES = 3000;
const group = new Group();
const targets = Array.from({ length: COUNT }, () => ({ x: 0, y: 0, z: 0 }));
let now = 0;

function start(i) {
  const t = new Tween(targets[i], group)
    .to({ x: i % 17, y: 1, z: i % 5 }, (1.0 + (i % 7) * 0.1) * 1000)
    .easing((k) => k * (2 - k))
    .repeat(Infinity);  // restarts in place, so creation cost stays out of the figure
  t.start(now);
}
for (let i = 0; i < COUNT; i++) start(i);

for (let f = 0; f < 200; f++) { now += 1000 / 60; group.update(now); }  // warm up the JIT
const begin = process.hrtime.bigint();
for (let f = 0; f < FRAMES; f++) { now += 1000 / 60; group.update(now); }
const elapsed = Number(process.hrtime.bigint() - begin);
console.log(`tweenjs_ns_per_tween ${(elapsed / FRAMES / COUNT).toFixed(2)}`);

// With the core benchmark's JSON output as argument, print the side-by-side ratio.
if (process.argv[2]) {
  const { readFileSync } = await import('node:fs');
  const report = JSON.parse(readFileSync(process.argv[2], 'utf8'));
  const ours = report.benchmarks.find((b) => b.name === 'BM_TweenUpdate3000');
  const oursNs = ours.ns_per_tween * 1e9;
  const theirsNs = elapsed / FRAMES / COUNT;
  console.log(`threadline_ns_per_tween ${oursNs.toFixed(2)} (allocations per frame: ${ours.allocs_per_frame})`);
  console.log(`ratio: threadline is ${(theirsNs / oursNs).toFixed(1)}x faster than tween.js`);
}
