// The collection in headless Chromium (scripts/test-web.sh starts it): the hub drawn as the native
// build draws it, Level 1 of the facade game played from an input script, its "Level" kept across a
// reload, and no WebGL or page error on the way. Prints the figures for the record.
//   node browser-test.mjs BASE_URL NATIVE_HUB_PNG OUT_DIR [--gallery]
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [base, nativeHub, out, ...flags] = process.argv.slice(2);
const gallery = flags.includes('--gallery');
const failures = [];
const fail = (what) => { failures.push(what); console.error(`FAIL ${what}`); };

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
         '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling'],
});

// Every console line is kept; errors and anything WebGL says count against the run.
async function open(query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  page.lines = [];
  page.on('console', (m) => {
    const text = m.text();
    page.lines.push(text);
    if (m.type() === 'error' || /WebGL|GL_INVALID|GL ERROR/i.test(text)) fail(`console ${m.type()}: ${text}`);
  });
  page.on('pageerror', (e) => fail(`page error: ${e.message}`));
  await page.goto(`${base}/web/index.html${query}`);
  return page;
}

async function frames(page, n, timeout = 120000) {
  await page.waitForFunction((k) => window.Module && Module.playboxFrames >= k, { timeout, polling: 50 }, n);
}

async function shoot(page, file) {
  const canvas = await page.$('#canvas');
  await canvas.screenshot({ path: file });
}

// Plays to the program's end and gives its printed lines once the saves are written.
async function played(page, timeout = 180000) {
  await page.waitForFunction(() => window.playboxExitStatus !== undefined && window.Module && Module.playboxSavesWritten(),
                             { timeout, polling: 100 });
  return page.evaluate(() => window.playboxExitStatus);
}

// The store as --dump-prefs printed it at exit (a JSON object over one line or several).
function storedLevel(lines) {
  for (let i = lines.length - 1; i >= 0; --i) {
    if (!lines[i].startsWith('{')) continue;
    for (let j = i; j < lines.length; ++j) {
      try { return JSON.parse(lines.slice(i, j + 1).join('\n')).Level; } catch { /* not yet whole */ }
    }
  }
  return undefined;
}

// Pixels that differ by more than a few levels in any channel, counted in the page.
async function differingPixels(page, a, b) {
  return page.evaluate(async (urlA, urlB) => {
    const load = (u) => new Promise((ok, no) => { const i = new Image(); i.onload = () => ok(i); i.onerror = no; i.src = u; });
    const [ia, ib] = await Promise.all([load(urlA), load(urlB)]);
    if (ia.width !== ib.width || ia.height !== ib.height) return { size: `${ia.width}x${ia.height} vs ${ib.width}x${ib.height}` };
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    let differ = 0;
    for (let i = 0; i < pa.length; i += 4) {
      if (Math.abs(pa[i] - pb[i]) > 24 || Math.abs(pa[i + 1] - pb[i + 1]) > 24 || Math.abs(pa[i + 2] - pb[i + 2]) > 24) ++differ;
    }
    return { differ, total: pa.length / 4 };
  }, `data:image/png;base64,${fs.readFileSync(a).toString('base64')}`,
     `data:image/png;base64,${fs.readFileSync(b).toString('base64')}`);
}

// 1. The hub, as the native build draws it.
{
  const started = Date.now();
  const page = await open('');
  await frames(page, 1);
  const first = await page.evaluate(() => Module.playboxFirstFrame);
  console.log(`first hub frame: ${Math.round(first)} ms after navigation (${Date.now() - started} ms wall)`);
  await frames(page, 120);
  const shot = path.join(out, 'hub-browser.png');
  await shoot(page, shot);
  const d = await differingPixels(page, shot, nativeHub);
  if (d.size) fail(`hub screenshot size ${d.size}`);
  else {
    console.log(`hub: ${d.differ} of ${d.total} pixels differ from the native picture`);
    if (d.differ > d.total * 0.01) fail(`hub differs from the native picture in ${d.differ} pixels`);
  }
  await page.close();
}

// 2. Level 1 of the facade game from an input script, then 3. its "Level" after a reload.
{
  const page = await open('?script=../e2e/facade_level1_play.txt&arg=--dump-prefs');
  const status = await played(page);
  if (status !== 0) fail(`the facade play ended with status ${status}`);
  const level = storedLevel(page.lines);
  console.log(`facade play: status ${status}, stored Level ${level}`);
  if (level !== 1) fail(`after Level 1 the stored Level is ${level}, not 1`);
  page.lines.length = 0;
  await page.goto(`${base}/web/index.html?arg=--frames&arg=30&arg=--dump-prefs`);
  const again = await played(page);
  const kept = storedLevel(page.lines);
  console.log(`after a reload: status ${again}, stored Level ${kept}`);
  if (kept !== 1) fail(`a reload lost the stored Level (${kept})`);
  await page.close();
}

// Pictures of each game mid-play, to look at: the gallery's scripts, shot at the frame each names
// (the run kept going past its script, whose end would leave the canvas blank).
if (gallery) {
  for (const name of ['tower-mid-play', 'arena-mid-play', 'slide-mid-play', 'facade-mid-paint']) {
    const script = fs.readFileSync(path.join(process.env.PLAYBOX_ROOT, 'scripts', 'gallery', `${name}.txt`), 'utf8');
    const seed = (script.match(/^# seed: (\d+)/m) || [])[1];
    // A software WebGL draws a few frames a second: the long plays are shot earlier than named.
    const at = Math.min(400, Number((script.match(/^# frames: (\d+)/m) || [])[1] || 300));
    const page = await open(`?script=../gallery/${name}.txt&arg=--frames&arg=100000${seed ? `&arg=--seed&arg=${seed}` : ''}`);
    await frames(page, at, 600000);
    await shoot(page, path.join(out, `${name}-browser.png`));
    console.log(`gallery: ${name}-browser.png at frame ${at}`);
    await page.close();
  }
}

await browser.close();
if (failures.length) {
  console.error(`browser test: ${failures.length} failure(s)`);
  process.exit(1);
}
console.log('browser test: passed');
