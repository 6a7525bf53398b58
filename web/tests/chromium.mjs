// How the browser test and the figures start headless Chromium: $CHROMIUM, else the first chromium
// on PATH, else Debian's. Networking it does on its own is off: the machine has only 127.0.0.1.
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not in this folder
      }
    }
  }
  return '/usr/bin/chromium';
}

export function launchOptions(profile) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=540,960', '--no-first-run',
                '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic'];
  // Chromium will not start as root with its sandbox; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return { executablePath: chromiumPath(), headless: true, userDataDir: profile, args };
}
