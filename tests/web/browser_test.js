// The app's page in headless Chromium: its scripts played to their closing line, the title and a
// room of each game reached with the mouse on a desktop page and by touch on an emulated phone,
// and the plain messages of a browser without WebAssembly and of a failed download.
//   node browser_test.js URL OUT-DIR
// Screenshots and figures.txt go into OUT-DIR; the exit status is 0 when every check passes.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const [base, out] = process.argv.slice(2);
if (!base || !out) {
  console.error('usage: node browser_test.js URL OUT-DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

// The scripts played in the page, each to its "N passed, M failed" line.
const kScripts = ['launcher.script', 'game1_walkthrough.script', 'game2_walkthrough.script',
                  'game3_walkthrough.script'];
// Centres of the title's Play button and of the menu's cards, in stage coordinates (800 x 480).
const kPlay = [400, 395];
const kCards = { Game1: [155, 250], Game2: [400, 250], Game3: [645, 250] };
// A game's own title has its Play button here; it leads into the first room.
const kGamePlay = [400, 350];
const kStage = [800, 480];

let failures = 0;
const figures = [];
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// The page's point for a point on the stage, at whatever size the page is.
function onPage(page, [x, y]) {
  const size = page.viewportSize();
  return [x * size.width / kStage[0], y * size.height / kStage[1]];
}

async function open(context, query) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  await page.goto(base + query);
  return { page, lines };
}

// Waits until the app has its first whole picture on the screen; the time since the page opened.
async function titleShown(page) {
  await page.waitForFunction(() => window.pageTimes && window.pageTimes.shown, null,
                             { timeout: 30000 });
  return page.evaluate(() => window.pageTimes.shown);
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(out, name) });
}

// Whether the picture changes from `before` within 15 s (a slow machine loads games slowly);
// once it has, a moment more lets the stand-ins of pictures still being made be replaced.
async function differs(page, before) {
  const start = Date.now();
  while (Date.now() - start < 15000) {
    if (!(await page.screenshot()).equals(before)) {
      await page.waitForTimeout(700);
      return true;
    }
    await page.waitForTimeout(200);
  }
  return false;
}

async function playScript(context, name) {
  const { page, lines } = await open(context, '?script=' + name);
  const closing = /^(\d+) passed, (\d+) failed$/;
  let roomShot = false;
  const start = Date.now();
  while (!lines.some((l) => closing.test(l)) && Date.now() - start < 180000) {
    await page.waitForTimeout(250);
    // A room of Game1, some seconds into its walkthrough.
    if (name === 'game1_walkthrough.script' && !roomShot && Date.now() - start > 9000) {
      roomShot = true;
      await shot(page, 'script_game1_room.png');
    }
  }
  const last = lines.find((l) => closing.test(l));
  const times = await page.evaluate(() => window.pageTimes);
  const problems = lines.filter((l) => /FAIL|escape-trio:|page error/.test(l));
  problems.forEach((l) => console.log('     ' + l));
  const m = last && last.match(closing);
  check(m && Number(m[1]) > 0 && m[2] === '0', `${name} in the page: ${last || 'no closing line'}`);
  if (times.turns) {
    figures.push(`${name}: ${times.turns} drawn turns, mean ${(times.turnTotal / times.turns)
        .toFixed(2)} ms, longest ${times.turnMax.toFixed(1)} ms`);
  }
  await page.close();
}

// From the title into each game's first room by clicks (or taps), with a screenshot of each.
async function playByHand(context, prefix, press) {
  const { page, lines } = await open(context, '');
  const shown = await titleShown(page);
  figures.push(`${prefix}: page open to title ${shown.toFixed(0)} ms`);
  await page.waitForTimeout(300);
  await shot(page, `${prefix}_title.png`);
  for (const [game, card] of Object.entries(kCards)) {
    let before = await page.screenshot();
    await press(page, onPage(page, kPlay));
    check(await differs(page, before), `${prefix}: Play leads on from the title`);
    before = await page.screenshot();
    await press(page, onPage(page, card));
    check(await differs(page, before), `${prefix}: the ${game} card opens the game`);
    await shot(page, `${prefix}_${game}.png`);
    before = await page.screenshot();
    await press(page, onPage(page, kGamePlay));
    check(await differs(page, before), `${prefix}: ${game}'s Play leads into its first room`);
    await shot(page, `${prefix}_${game}_room.png`);
    // Each game starts from a fresh page's title.
    await page.reload();
    await titleShown(page);
    await page.waitForTimeout(300);
  }
  const errors = lines.filter((l) => /page error|escape-trio:/.test(l));
  check(errors.length === 0, `${prefix}: no errors in the page (${errors.join('; ')})`);
  await page.close();
}

async function plainMessages(browser) {
  const context = await browser.newContext({ viewport: { width: 800, height: 480 } });
  let page = await context.newPage();
  await page.addInitScript(() => { delete window.WebAssembly; });
  await page.goto(base);
  const noWasm = await page.textContent('#message');
  check(/WebAssembly/.test(noWasm) && await page.isVisible('#message'),
        'a browser without WebAssembly gets one plain message');
  await shot(page, 'no_webassembly.png');
  await page.close();
  page = await context.newPage();
  await page.route('**/escape-trio.data', (route) => route.abort());
  await page.goto(base);
  await page.waitForSelector('#message button', { timeout: 10000 });
  const failed = await page.textContent('#message');
  check(/could not be downloaded/.test(failed), 'a failed download says so and offers to reload');
  await shot(page, 'download_failed.png');
  await context.close();
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const desktop = await browser.newContext({ viewport: { width: 960, height: 576 } });
    await playByHand(desktop, 'desktop', (page, [x, y]) => page.mouse.click(x, y));
    for (const name of kScripts) await playScript(desktop, name);
    await desktop.close();
    // A phone held sideways, touch only.
    const phone = await browser.newContext({
      viewport: { width: 851, height: 393 }, deviceScaleFactor: 2.75, isMobile: true,
      hasTouch: true,
    });
    await playByHand(phone, 'phone', (page, [x, y]) => page.touchscreen.tap(x, y));
    await phone.close();
    await plainMessages(browser);
  } finally {
    await browser.close();
  }
  fs.writeFileSync(path.join(out, 'figures.txt'), figures.join('\n') + '\n');
  figures.forEach((f) => console.log('     ' + f));
  console.log(failures === 0 ? 'browser test: all passed' : `browser test: ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
