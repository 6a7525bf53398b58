// Draws the app's icon (a gold coin with a thread looping through it on the page's dark ground)
// as a PNG of any size, so the build needs no image files or image tools.
import { deflateSync } from 'node:zlib';

const kGround = [0x1d, 0x1f, 0x24];
const kGold = [0xe9, 0xb4, 0x4c];
const kRim = [0xb9, 0x82, 0x2a];
const kThread = [0xf3, 0xef, 0xe6];

// Coverage of a shape whose signed distance (negative inside) is `d` pixels.
const cover = (d) => Math.min(1, Math.max(0, 0.5 - d));
const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);

function pixel(x, y, size) {
  // Unit coordinates: the centre at 0, the edges at +-1.
  const u = (2 * x + 1) / size - 1;
  const v = (2 * y + 1) / size - 1;
  const px = size / 2;  // pixels per unit
  const r = Math.hypot(u, v);
  let c = kGround;  // the whole square is ground: maskable icons are cut to any shape
  c = mix(c, kRim, cover((r - 0.62) * px));
  c = mix(c, kGold, cover((r - 0.52) * px));
  // The thread: a sine loop across the coin, thick enough to read at 48 px.
  const wave = 0.18 * Math.sin(u * Math.PI * 1.6);
  const thread = Math.abs(v - wave) - 0.07;
  const onCoin = r < 0.86;
  if (onCoin) c = mix(c, kThread, cover(thread * px));
  return c;
}

function crc32(bytes) {
  let crc = ~0;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

export function iconPng(size) {
  const rows = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; ++y) {
    const row = y * (size * 3 + 1);
    rows[row] = 0;  // no filter
    for (let x = 0; x < size; ++x) {
      const c = pixel(x, y, size);
      for (let i = 0; i < 3; ++i) rows[row + 1 + x * 3 + i] = Math.round(c[i]);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
