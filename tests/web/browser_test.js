// The app's page in headless Chromium: its scripts played to their closing line, the title and a
// room of each game reached with the mouse on a desktop page and by touch on an emulated phone
// (each game's pack fetched only when its card is pressed), The Study played to its score screen
// by mouse and by touch, the loading screen's progress and the figures of a slow 4G link, the
// server's caching and compression, the app started and played again with the network off, a
// phone held upright, the plain messages of a browser without WebAssembly and of a failed
// download, and The Study opened and played to its first drag in Firefox ESR and WebKitGTK.
//   node browser_test.js URL OUT-DIR DESKTOP-APP
// DESKTOP-APP is the desktop build's escape-trio: its headless run of The Study's walkthrough says
// where each tap and drag lands. Screenshots and figures.txt go into OUT-DIR; the exit status is
// 0 when every check passes.
'use strict';
const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {chromium} = require('playwright-core');

const [base, out, desktopApp] = process.argv.slice(2);
if (!base || !out || !desktopApp) {
  console.error('usage: node browser_test.js URL OUT-DIR DESKTOP-APP');
  process.exit(2);
}
fs.mkdirSync(out, {recursive: true});

// The scripts played in the page, each to its "N passed, M failed" line.
const kScripts = [
  'launcher.script', 'game1_walkthrough.script', 'game2_walkthrough.script',
  'game3_walkthrough.script'
];
// Centres of the title's Play button and of the menu's cards, in stage coordinates (800 x 480).
const kPlay = [400, 395];
const kCards = {
  Game1: [155, 250],
  Game2: [400, 250],
  Game3: [645, 250]
};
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
  const fetched = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  page.on('request', (r) => fetched.push(path.basename(new URL(r.url()).pathname)));
  await page.goto(base + query);
  return {page, lines, fetched};
}

// The packs a page has asked for, by their names without the content hash (`game1`, ...).
const packsOf = (fetched) =>
    fetched.filter((f) => /\.pack$/.test(f)).map((f) => f.replace(/\..*$/, ''));

// Waits until the app has its first whole picture on the screen; the time since the page opened.
async function titleShown(page) {
  await page.waitForFunction(
      () => window.pageTimes && window.pageTimes.shown, null, {timeout: 30000});
  return page.evaluate(() => window.pageTimes.shown);
}

async function shot(page, name) { await page.screenshot({path: path.join(out, name)}); }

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
  const {page, lines} = await open(context, '?script=' + name);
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
    figures.push(`${name}: ${times.turns} drawn turns, mean ${
        (times.turnTotal / times.turns).toFixed(2)} ms, longest ${times.turnMax.toFixed(1)} ms`);
  }
  await page.close();
}

// From the title into each game's first room by clicks (or taps), with a screenshot of each.
async function playByHand(context, prefix, press) {
  const {page, lines, fetched} = await open(context, '');
  const shown = await titleShown(page);
  figures.push(`${prefix}: page open to title ${shown.toFixed(0)} ms`);
  await page.waitForTimeout(300);
  check(!(await page.isVisible('#loading')), `${prefix}: the loading screen is gone at the title`);
  check(
      packsOf(fetched).join() === 'title',
      `${prefix}: the title comes with the title's pack alone (${packsOf(fetched).join(', ')})`);
  await shot(page, `${prefix}_title.png`);
  for (const [game, card] of Object.entries(kCards)) {
    let before = await page.screenshot();
    await press(page, onPage(page, kPlay));
    check(await differs(page, before), `${prefix}: Play leads on from the title`);
    check(
        !packsOf(fetched).includes(game.toLowerCase()),
        `${prefix}: ${game}'s pack is not fetched before its card is pressed`);
    before = await page.screenshot();
    await press(page, onPage(page, card));
    check(await differs(page, before), `${prefix}: the ${game} card opens the game`);
    check(
        packsOf(fetched).includes(game.toLowerCase()),
        `${prefix}: the ${game} card fetches its pack`);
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

// The Study's walkthrough as a person plays it: each tap and drag at its object's stage centre,
// taken from a headless run of a copy of the script with a `print` before each of them. The
// copy ends by waiting for the shell's ad break, to learn where its Continue button is.
const kWalkthrough = path.join(__dirname, '..', 'scripts', 'app', 'game1_walkthrough.script');
const kContinue = '@shell.pauseMclip.back_btn';
// The ad break's pause screen is up by 41.7 s after the app's clock starts (the 40th tick, then
// the wait clip's 48 frames); the clock starts before the title is first shown.
const kBreakFrom = 39500;
const kBreakUp = 42500;
// The walkthrough's screenshot of the score screen, and its texts that depend on the play's time.
const kScoreShot = 'game1_gover.png';
// The walkthrough's screenshot just before it, which the score screen must not look like.
const kDoorShot = 'game1_p27_open.png';
const kVarying = ['score_txt', 'time_taken_txt'];

// One line of `print`: the object's bounds on the stage and their centre, where a bar item is
// headed (its `vx`), so that an item still sliding is aimed at where it comes to rest.
function printedBounds(line) {
  const m = line.match(/ bounds (\S+),(\S+) (\S+)x(\S+) x (\S+) /);
  if (!m) return null;
  const [bx, by, w, h, x] = m.slice(1, 6).map(Number);
  const vx = line.match(/ vx (\S+)/);
  const slide = vx ? Number(vx[1]) - x : 0;
  return {rect: [bx, by, w, h], centre: [bx + slide + w / 2, by + h / 2]};
}

// The steps of the play by hand (each with its stage points and the script's time after it), the
// Continue button's centre, the score screen's varying texts, and the headless run's folder.
function handPlan() {
  const lines = fs.readFileSync(kWalkthrough, 'utf8').split(/\r?\n/);
  const copy = [];
  const steps = [];
  // What each print of the copy is for, in its order: [path, the object that keeps the answer].
  const asked = [];
  const ask = (p, into) => {
    copy.push('print ' + p);
    asked.push([p, into]);
  };
  const varying = [];
  let continueAt = null;
  let scoreBefore = -1;
  for (const line of lines) {
    const words = line.trim().split(/\s+/);
    if (['tap', 'drag'].includes(words[0])) {
      const step = {what: words[0], points: [], after: 0, frames: false};
      words.slice(1).forEach((p) => ask(p, (c) => step.points.push(c.centre)));
      steps.push(step);
    } else if (['press', 'release', 'move', 'down', 'up', 'moveto', 'leave'].includes(words[0])) {
      throw new Error('the hand play knows no ' + words[0] + ': ' + line);
    } else if (steps.length && (words[0] === 'wait' || words[0] === 'frames')) {
      const last = steps[steps.length - 1];
      last.after +=
          words[0] === 'wait' ? Number(words[1]) : Math.ceil(Number(words[1]) * 1000 / 30);
      last.frames = last.frames || words[0] === 'frames';
    }
    copy.push(line);
    // Where the score screen shows what depends on the time the play took.
    if (line.trim() === 'screenshot ' + kScoreShot) {
      scoreBefore = steps.length;
      kVarying.forEach((p) => ask(p, (c) => varying.push(c.rect)));
    }
  }
  copy.push('wait 15000');
  ask(kContinue, (c) => { continueAt = c.centre; });
  // The copy and its screenshots are kept beside the page's, to compare them by eye.
  const dir = path.join(out, 'headless_game1');
  fs.mkdirSync(dir, {recursive: true});
  const file = path.join(dir, 'game1_hand.script');
  fs.writeFileSync(file, copy.join('\n') + '\n');
  const printed = execFileSync(desktopApp, ['--headless', '--script', file, '--screenshots', dir], {
                    encoding: 'utf8'
                  }).split('\n');
  // The print lines come in the order of the copy, among the other lines of the run.
  let at = 0;
  for (const [p, into] of asked) {
    while (at < printed.length && !printed[at].startsWith(p + ': ')) at++;
    const c = at < printed.length ? printedBounds(printed[at++]) : null;
    if (!c) throw new Error('the headless run gave no bounds of ' + p);
    into(c);
  }
  if (scoreBefore < 0) throw new Error('the walkthrough has no screenshot ' + kScoreShot);
  return {steps, continueAt, varying, scoreBefore, dir};
}

// Waits for `ms`, or for the ad break within it: its pause screen is put away with Continue.
async function waitThroughBreak(page, ms, hand, brk, prefix) {
  const now = await page.evaluate(() => performance.now());
  const since = now - brk.shown;
  if (!brk.done && since + ms >= kBreakFrom) {
    await page.waitForTimeout(Math.max(0, kBreakUp - since));
    const before = await page.screenshot();
    await hand.tap(page, onPage(page, brk.continueAt));
    check(await differs(page, before), `${prefix}: Continue puts the ad break's pause away`);
    brk.done = true;
    return;
  }
  await page.waitForTimeout(ms);
}

// The mean difference of two pictures of the stage (0 to 255 a channel), leaving out the
// rectangles given in stage coordinates.
async function pictureDistance(context, a, b, leaveOut) {
  const page = await context.newPage();
  const dist = await page.evaluate(async ([a, b, leaveOut]) => {
    const pixels = async (png) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 800;
      c.height = 480;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, 800, 480);
      return g.getImageData(0, 0, 800, 480).data;
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    let sum = 0;
    let n = 0;
    for (let y = 0; y < 480; y++) {
      for (let x = 0; x < 800; x++) {
        if (leaveOut.some(([lx, ly, w, h]) => x >= lx && x < lx + w && y >= ly && y < ly + h))
          continue;
        const i = (y * 800 + x) * 4;
        sum +=
            Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]);
        n += 3;
      }
    }
    return sum / n;
  }, [a.toString('base64'), b.toString('base64'), leaveOut]);
  await page.close();
  return dist;
}

// A drag as the script does it: down at one point, 4 equal steps to the other, up there.
const kDragSteps = 4;
const between =
    (a, b, i) => [a[0] + (b[0] - a[0]) * i / kDragSteps, a[1] + (b[1] - a[1]) * i / kDragSteps];
const kMouse = {
  tap: (page, [x, y]) => page.mouse.click(x, y),
  drag: async (page, from, to) => {
    await page.mouse.move(...from);
    await page.mouse.down();
    for (let i = 1; i <= kDragSteps; i++) await page.mouse.move(...between(from, to, i));
    await page.mouse.up();
  },
};
const kTouch = {
  tap: (page, [x, y]) => page.touchscreen.tap(x, y),
  // Playwright's touchscreen only taps: the drag goes through the browser's own touch input.
  drag: async (page, from, to) => {
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, at) =>
        cdp.send('Input.dispatchTouchEvent', {type, touchPoints: at ? [{x: at[0], y: at[1]}] : []});
    await touch('touchStart', from);
    for (let i = 1; i <= kDragSteps; i++) await touch('touchMove', between(from, to, i));
    await touch('touchEnd', null);
    await cdp.detach();
  },
};

// The Study from a fresh page's title to its score screen, every tap and drag by `hand`; the
// score screen is checked against the headless run's, all but the score and the time taken.
async function playStudyByHand(context, prefix, hand, plan) {
  const started = Date.now();
  const {page, lines} = await open(context, '');
  const brk = {shown: await titleShown(page), continueAt: plan.continueAt, done: false};
  await page.waitForTimeout(300);
  for (const [i, s] of plan.steps.entries()) {
    if (i === plan.scoreBefore) await scoreShown(context, page, prefix, plan);
    const [from, to] = s.points.map((p) => onPage(page, p));
    if (s.what === 'tap')
      await hand.tap(page, from);
    else
      await hand.drag(page, from, to);
    // The page runs in real time: the script's waits, with slack for the turns (input is locked
    // while animations play) and for a game's load in one turn after a `frames`.
    const pause = 120 + (s.after ? s.after + 300 : 0) + (s.frames ? 1000 : 0);
    await waitThroughBreak(page, pause, hand, brk, prefix);
  }
  check(brk.done, `${prefix}: the play by hand went through the ad break`);
  const errors = lines.filter((l) => /page error|escape-trio:/.test(l));
  check(errors.length === 0, `${prefix}: no errors in the page (${errors.join('; ')})`);
  figures.push(`${prefix}: The Study by hand, ${plan.steps.length} taps and drags, ${
      ((Date.now() - started) / 1000).toFixed(1)} s`);
  await page.close();
}

// Checks that the page shows the score screen, as the headless run does where its walkthrough
// takes the score screen's screenshot, and keeps the page's.
async function scoreShown(context, page, prefix, plan) {
  const score = await page.screenshot({path: path.join(out, `${prefix}_game1_score.png`)});
  const read = (name) => fs.readFileSync(path.join(plan.dir, name));
  const toScore = await pictureDistance(context, score, read(kScoreShot), plan.varying);
  const toDoor = await pictureDistance(context, score, read(kDoorShot), plan.varying);
  check(
      toScore < 6 && toScore * 4 < toDoor,
      `${prefix}: The Study played by hand reaches its score screen (difference ${
          toScore.toFixed(1)}, ${toDoor.toFixed(1)} from the open door)`);
}

// Every button the page shows is at least 44 CSS px each way, as a finger needs.
async function buttonsBigEnough(page, what) {
  const small = await page.evaluate(
      () => Array.from(document.querySelectorAll('button'))
                .filter((b) => b.offsetParent !== null)
                .map((b) => [b.id || b.textContent, b.getBoundingClientRect()])
                .filter(([, r]) => r.width < 44 || r.height < 44)
                .map(([name, r]) => `${name} ${r.width.toFixed(0)} x ${r.height.toFixed(0)}`));
  check(small.length === 0, `${what}: every button is at least 44 px (${small.join('; ')})`);
}

// The server's answers: gzip to a browser that takes it, an ETag, content-named files kept for a
// year and the page and its worker revalidated; a second ask with the ETag gets a 304.
async function serverHeaders() {
  const page = await (await fetch(base)).text();
  const script = page.match(/src="(page\.[0-9a-f]{12}\.js)"/);
  check(script !== null, 'the page names its script by content');
  if (!script) return;
  const ask = (name, headers) => fetch(new URL(name, base), {headers});
  for (const [name, caching] of [
           ['', /no-cache/], ['sw.js', /no-cache/], ['manifest.webmanifest', /no-cache/],
           [script[1], /max-age=31536000.*immutable/]]) {
    const reply = await ask(name, {'accept-encoding': 'gzip'});
    const tag = reply.headers.get('etag');
    check(
        reply.ok && reply.headers.get('content-encoding') === 'gzip' && tag &&
            caching.test(reply.headers.get('cache-control') || ''),
        `the server sends /${name} gzipped with an ETag and "${
            reply.headers.get('cache-control')}"`);
    const again = await ask(name, {'accept-encoding': 'gzip', 'if-none-match': tag});
    check(again.status === 304, `/${name} asked again with its ETag is not sent again`);
  }
}

// The page on a slow 4G link (1.6 Mbit/s down, 750 kbit/s up, 150 ms): the loading screen shows
// the bytes arriving, then the title; The Study's card fetches its pack. The figures go to
// figures.txt.
async function slowLink(browser) {
  // A first visit: the service worker, whose own fetches the link's emulation does not slow,
  // stays out of it.
  const context = await browser.newContext(
      {viewport: {width: 851, height: 393}, hasTouch: true, serviceWorkers: 'block'});
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send(
      'Network.emulateNetworkConditions',
      {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8});
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  const opened = Date.now();
  await page.goto(base, {waitUntil: 'commit'});
  // The bar's value as the bytes come, read until the title shows.
  const seen = new Set();
  let firstSeen = null;
  for (;;) {
    const state =
        await page
            .evaluate(() => ({
                        visible: document.getElementById('loading') !== null &&
                            getComputedStyle(document.getElementById('loading')).display !== 'none',
                        bar: document.getElementById('bar') &&
                            document.getElementById('bar').getAttribute('aria-valuenow'),
                        shown: window.pageTimes && window.pageTimes.shown
                      }))
            .catch(() => ({}));
    if (state.visible && firstSeen === null) firstSeen = Date.now() - opened;
    if (state.bar !== null && state.bar !== undefined) seen.add(Number(state.bar));
    if (state.shown || Date.now() - opened > 60000) break;
    await page.waitForTimeout(100);
  }
  const values = [...seen].sort((a, b) => a - b);
  check(
      values.some((v) => v > 0 && v < 100) && values.length >= 4,
      `slow 4G: the loading screen's bar follows the bytes (${values.join(' ')} %)`);
  await shot(page, 'slow4g_title.png');
  const t = await page.evaluate(() => {
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const shown = window.pageTimes.shown;
    const bytes = performance.getEntriesByType('resource')
                      .concat(performance.getEntriesByType('navigation'))
                      .filter((e) => e.responseEnd <= shown)
                      .reduce((n, e) => n + e.transferSize, 0);
    return {paint: paint ? paint.startTime : null, shown, bytes};
  });
  check(t.bytes <= 1.5e6, `slow 4G: ${(t.bytes / 1e6).toFixed(2)} MB arrive before the title`);
  figures.push(`slow 4G: first thing visible ${(t.paint / 1000).toFixed(2)} s, title drawn ${
      (t.shown / 1000).toFixed(2)} s, ${(t.bytes / 1e6).toFixed(2)} MB before the title`);
  // The Study: its card, then its Play into the first room.
  let before = await page.screenshot();
  await page.touchscreen.tap(...onPage(page, kPlay));
  await differs(page, before);
  before = await page.screenshot();
  const pressed = await page.evaluate(() => performance.now());
  await page.touchscreen.tap(...onPage(page, kCards.Game1));
  // The launcher's wait while the pack comes.
  await page.waitForTimeout(400);
  await shot(page, 'slow4g_Game1_coming.png');
  await page.waitForFunction(() => window.pageTimes.packs.Game1, null, {timeout: 60000});
  check(
      await differs(page, before), 'slow 4G: the Game1 card opens the game once its pack is here');
  const gameShown = await page.evaluate(() => performance.now());
  before = await page.screenshot();
  await page.touchscreen.tap(...onPage(page, kGamePlay));
  check(await differs(page, before), 'slow 4G: Game1\'s Play leads into its first room');
  const room = await page.evaluate(() => performance.now());
  const pack = await page.evaluate(() => window.pageTimes.packs.Game1);
  figures.push(`slow 4G: Game1 card to its title ${((gameShown - pressed) / 1000).toFixed(2)} s (${
      (pack.bytes / 1e6).toFixed(2)} MB unpacked, here after ${
      ((pack.here - pack.asked) / 1000).toFixed(2)} s), its Play to the room ${
      ((room - gameShown) / 1000).toFixed(2)} s`);
  const errors = lines.filter((l) => /page error|escape-trio:/.test(l));
  check(errors.length === 0, `slow 4G: no errors in the page (${errors.join('; ')})`);
  await context.close();
}

// Installed and offline: the manifest and its icons, then with the network off a reload starts
// the app and plays The Study, opened before; a game never opened says it could not come.
async function offline(browser) {
  const context = await browser.newContext({viewport: {width: 960, height: 576}});
  let {page, lines} = await open(context, '');
  await titleShown(page);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const m = await (await fetch(link.href)).json();
    const icons = await Promise.all(m.icons.map(async (i) => {
      const img = new Image();
      img.src = i.src;
      await img.decode();
      return `${img.naturalWidth}x${img.naturalHeight}` === i.sizes;
    }));
    return {m, icons};
  });
  const sizes = manifest.m.icons.map((i) => i.sizes);
  check(
      manifest.m.name && manifest.m.display === 'fullscreen' &&
          manifest.m.orientation === 'landscape' && manifest.m.theme_color &&
          sizes.includes('192x192') && sizes.includes('512x512') && manifest.icons.every(Boolean),
      `the manifest names the app, full screen, landscape, its theme and icons (${
          sizes.join(' ')})`);
  let before = await page.screenshot();
  await page.mouse.click(...onPage(page, kPlay));
  await differs(page, before);
  before = await page.screenshot();
  await page.mouse.click(...onPage(page, kCards.Game1));
  check(await differs(page, before), 'online: the Game1 card opens the game');
  // The worker has the pack once the page has handed it over.
  const kept =
      await page
          .waitForFunction(
              async () => {
                for (const name of await caches.keys()) {
                  const cache = await caches.open(name);
                  if ((await cache.keys()).some((r) => /\/game1\.[0-9a-f]{12}\.pack$/.test(r.url)))
                    return true;
                }
                return false;
              },
              null, {timeout: 15000, polling: 200})
          .then(() => true, () => false);
  check(kept, 'the service worker keeps The Study\'s pack once fetched');
  await page.close();
  await context.setOffline(true);
  ({page, lines} = await open(context, ''));
  await titleShown(page).catch(() => null);
  const started = await page.evaluate(() => window.pageTimes && window.pageTimes.shown);
  check(!!started, 'offline: a reload starts the app and draws its title');
  if (started) figures.push(`offline: reload to the title drawn ${(started / 1000).toFixed(2)} s`);
  if (started) {
    before = await page.screenshot();
    await page.mouse.click(...onPage(page, kPlay));
    await differs(page, before);
    const menu = await page.screenshot();
    await page.mouse.click(...onPage(page, kCards.Game1));
    check(await differs(page, menu), 'offline: The Study, opened before, opens again');
    before = await page.screenshot();
    await page.mouse.click(...onPage(page, kGamePlay));
    check(await differs(page, before), 'offline: The Study\'s Play leads into its first room');
    await shot(page, 'offline_Game1_room.png');
    await page.close();
    ({page, lines} = await open(context, ''));
    await titleShown(page);
    before = await page.screenshot();
    await page.mouse.click(...onPage(page, kPlay));
    await differs(page, before);
    await page.mouse.click(...onPage(page, kCards.Game2));
    const said = await page.waitForSelector('#message button', {timeout: 10000})
                     .then(() => page.textContent('#message'), () => '');
    check(
        /could not be downloaded \(game2\./.test(said),
        `offline: a game never opened says it could not be downloaded (${said})`);
    await shot(page, 'offline_Game2.png');
  }
  const errors = lines.filter((l) => /page error/.test(l));
  check(errors.length === 0, `offline: no errors in the page (${errors.join('; ')})`);
  await context.setOffline(false);
  await context.close();
}

// A phone held upright: the card asking to turn it stays, even after its button (the landscape
// lock is refused here), the stage keeps its shape, and the card goes when the phone is turned
// and comes back when it is turned upright again.
async function upright(browser) {
  const context = await browser.newContext({
    viewport: {width: 393, height: 851},
    deviceScaleFactor: 2.75,
    isMobile: true,
    hasTouch: true
  });
  const {page, lines} = await open(context, '');
  await titleShown(page);
  await page.waitForTimeout(300);
  const uprightMax = await page.evaluate(() => window.pageTimes.turnMax);
  check(await page.isVisible('#turn'), 'upright: the page asks to turn the phone');
  await buttonsBigEnough(page, 'upright');
  await page.tap('#turn-play');
  await page.waitForTimeout(500);
  check(await page.isVisible('#turn'), 'upright: the card stays while the lock is refused');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return r.width / r.height;
  });
  check(Math.abs(box - 800 / 480) < 0.02, `upright: the stage keeps its shape (${box.toFixed(3)})`);
  await shot(page, 'upright_card.png');
  await page.evaluate(() => { window.pageTimes.turnMax = 0; });
  await page.setViewportSize({width: 851, height: 393});
  await page.waitForTimeout(500);
  check(!(await page.isVisible('#turn')), 'turned sideways: the card goes');
  await buttonsBigEnough(page, 'sideways');
  const before = await page.screenshot();
  await page.touchscreen.tap(...onPage(page, kPlay));
  check(await differs(page, before), 'turned sideways: Play leads on from the title');
  const sideways = await page.evaluate(() => window.pageTimes.turnMax);
  await page.evaluate(() => { window.pageTimes.turnMax = 0; });
  await page.setViewportSize({width: 393, height: 851});
  await page.waitForTimeout(500);
  check(await page.isVisible('#turn'), 'turned upright again: the card comes back');
  figures.push(`phone: longest drawn turn ${
      sideways.toFixed(1)} ms sideways (the whole picture drawn anew after the turn), ${
      uprightMax.toFixed(1)} ms upright (the title's first picture)`);
  const errors = lines.filter((l) => /page error|escape-trio:/.test(l));
  check(errors.length === 0, `upright: no errors in the page (${errors.join('; ')})`);
  await context.close();
}

// Chromium's own check that the app can be installed, in a profile of its own (it refuses any
// page of a private window such as the test's other contexts).
async function installable() {
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'escape-trio-profile-'));
  const context = await chromium.launchPersistentContext(
      profile, {...kLaunch, viewport: {width: 960, height: 576}});
  try {
    const page = await context.newPage();
    await page.goto(base);
    await titleShown(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const answer = await cdp.send('Page.getInstallabilityErrors').catch((e) => ({error: e}));
    check(
        answer.installabilityErrors && answer.installabilityErrors.length === 0,
        `Chromium finds the app installable (${
            JSON.stringify(answer.installabilityErrors || answer.error.message)})`);
  } finally {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// A still title draws nothing and asks for no animation frames; its cost over 5 s.
async function stillTitle(browser) {
  const context = await browser.newContext({viewport: {width: 960, height: 576}});
  const {page} = await open(context, '');
  await titleShown(page);
  await page.waitForTimeout(1000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics'))
                               .metrics.find((m) => m.name === 'TaskDuration')
                               .value;
  const [t0, turns0] = [await busy(), await page.evaluate(() => window.pageTimes.turns || 0)];
  await page.waitForTimeout(5000);
  const [t1, turns1] = [await busy(), await page.evaluate(() => window.pageTimes.turns || 0)];
  check(turns1 === turns0, `a still title draws nothing (${turns1 - turns0} turns drawn in 5 s)`);
  figures.push(
      `still title: ${((t1 - t0) / 5 * 100).toFixed(2)} % of a core (page tasks over 5 s)`);
  await context.close();
}

async function plainMessages(browser) {
  const context = await browser.newContext({viewport: {width: 800, height: 480}});
  let page = await context.newPage();
  await page.addInitScript(() => { delete window.WebAssembly; });
  await page.goto(base);
  const noWasm = await page.textContent('#message');
  check(
      /WebAssembly/.test(noWasm) && await page.isVisible('#message'),
      'a browser without WebAssembly gets one plain message');
  await shot(page, 'no_webassembly.png');
  await page.close();
  page = await context.newPage();
  await page.route('**/title.*.pack', (route) => route.abort());
  await page.goto(base);
  await page.waitForSelector('#message button', {timeout: 10000});
  const failed = await page.textContent('#message');
  check(/could not be downloaded/.test(failed), 'a failed download says so and offers to reload');
  await shot(page, 'download_failed.png');
  await context.close();
}

// In another browser engine, by touch (`input`, kMouse's shape) or by mouse: the title, The Study
// opened, its walkthrough's taps up to its first drag (items taken, one dragged from the inventory
// bar onto its place), and the home button back to the launcher. `page` has the few calls the
// checks make, in Playwright's shape; `appLines` gives what the page and the app said.
const kHome = [39, 39];
async function playInEngine(name, page, appLines, plan, input = kMouse) {
  check((await titleShown(page)) > 0, `${name}: the title is drawn`);
  const firstDrag = plan.steps.findIndex((s) => s.what === 'drag');
  for (const s of plan.steps.slice(0, firstDrag + 1)) {
    const [from, to] = s.points.map((p) => onPage(page, p));
    const before = await page.screenshot();
    if (s.what === 'tap')
      await input.tap(page, from);
    else
      await input.drag(page, from, to);
    if (s.what === 'drag') {
      check(
          await differs(page, before), `${name}: an item dragged from the bar lands on its place`);
    }
    await page.waitForTimeout(120 + (s.after ? s.after + 300 : 0) + (s.frames ? 1000 : 0));
  }
  const stem = name.split(' ')[0].toLowerCase();
  fs.writeFileSync(path.join(out, `${stem}_game1_dragged.png`), await page.screenshot());
  const before = await page.screenshot();
  await input.tap(page, onPage(page, kHome));
  check(await differs(page, before), `${name}: the home button leads back to the launcher`);
  fs.writeFileSync(path.join(out, `${stem}_home.png`), await page.screenshot());
  const errors = (await appLines()).filter((l) => /page error|escape-trio:/.test(l));
  check(errors.length === 0, `${name}: no errors in the page (${errors.join('; ')})`);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Firefox ESR: Debian's firefox-esr, headless, driven over WebDriver BiDi by puppeteer-core, by
// touch (its touch events on, as a phone's Firefox has them). A browser that cannot start here is
// reported with the reason.
async function firefox(plan) {
  const name = 'Firefox ESR';
  const executablePath = process.env.FIREFOX || '/usr/bin/firefox-esr';
  if (!fs.existsSync(executablePath)) {
    console.log(`skip ${name}: ${executablePath} is not installed`);
    return;
  }
  let browser;
  try {
    browser = await require('puppeteer-core').launch({
      browser: 'firefox',
      executablePath,
      headless: true,
      extraPrefsFirefox: {'media.autoplay.default': 0, 'dom.w3c_touch_events.enabled': 1}
    });
  } catch (e) {
    console.log(`skip ${name}: it cannot start here (${e.message.split('\n')[0]})`);
    return;
  }
  try {
    const raw = await browser.newPage();
    await raw.setViewport({width: 960, height: 576});
    const lines = [];
    raw.on('console', (m) => lines.push(m.text()));
    raw.on('pageerror', (e) => lines.push('page error: ' + e.message));
    const touch = {
      tap: (p, [x, y]) => raw.touchscreen.tap(x, y),
      drag: async (p, from, to) => {
        const finger = await raw.touchscreen.touchStart(...from);
        for (let i = 1; i <= kDragSteps; i++) await finger.move(...between(from, to, i));
        await finger.end();
      },
    };
    const page = {
      mouse: raw.mouse,
      evaluate: (fn, arg) => raw.evaluate(fn, arg),
      waitForFunction: (fn, arg, options) => raw.waitForFunction(fn, options, arg),
      waitForTimeout: sleep,
      screenshot: async () => Buffer.from(await raw.screenshot()),
      viewportSize: () => ({width: 960, height: 576}),
    };
    await raw.goto(base);
    // The touches the page saw, to know the play went by touch and not by mouse.
    await raw.evaluate(() => {
      window.touchesSeen = 0;
      document.addEventListener('touchstart', () => window.touchesSeen++, {capture: true});
    });
    await playInEngine(name, page, () => lines, plan, touch);
    const touches = await raw.evaluate(() => window.touchesSeen);
    check(touches > 0, `${name}: the page saw the play's touches (${touches})`);
    figures.push(`${name} (${await browser.version()}): The Study to its first drag by touch`);
  } finally {
    await browser.close();
  }
}

// WebKitGTK: Debian's WebKitWebDriver and its MiniBrowser (on the X display scripts/web gives
// it), driven over classic WebDriver with plain HTTP; the mouse through WebDriver's actions. The
// console is not reachable this way: the app's lines are read from those the page keeps.
async function webkit(plan) {
  const name = 'WebKitGTK';
  const driverPath = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
  if (!fs.existsSync(driverPath)) {
    console.log(`skip ${name}: ${driverPath} is not installed`);
    return;
  }
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) {
    console.log(`skip ${
        name}: no display to open its browser on (scripts/web runs the test under xvfb-run)`);
    return;
  }
  const port = await new Promise((done) => {
    const probe = require('net').createServer().listen(0, '127.0.0.1', () => {
      const p = probe.address().port;
      probe.close(() => done(p));
    });
  });
  const driver = require('child_process').spawn(driverPath, ['--port=' + port], {stdio: 'ignore'});
  const call = async (method, where, body) => {
    const reply = await fetch(`http://127.0.0.1:${port}${where}`, {
      method,
      headers: {'content-type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body)
    });
    const answer = await reply.json();
    if (answer.value && answer.value.error) {
      throw new Error(`${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  };
  let session = null;
  try {
    for (let i = 0; i < 100; i++) {
      if (await call('GET', '/status').then(() => true, () => false)) break;
      await sleep(100);
    }
    try {
      session = await call(
          'POST', '/session',
          {capabilities: {alwaysMatch: {'webkitgtk:browserOptions': {args: ['--automation']}}}});
    } catch (e) {
      console.log(`skip ${name}: it cannot start here (${e.message})`);
      return;
    }
    const at = (where) => `/session/${session.sessionId}${where}`;
    const run = (script, args = []) => call('POST', at('/execute/sync'), {script, args});
    const act = (actions) => call(
        'POST', at('/actions'),
        {actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}]});
    await call('POST', at('/window/rect'), {width: 960, height: 620});
    await call('POST', at('/url'), {url: base});

    const [width, height] = await run('return [innerWidth, innerHeight]');
    let x = 0, y = 0;
    const move = (px, py) => {
      [x, y] = [Math.round(px), Math.round(py)];
      return act([{type: 'pointerMove', x, y, origin: 'viewport', duration: 0}]);
    };
    const page = {
      mouse: {
        move,
        down: () => act([{type: 'pointerDown', button: 0}]),
        up: () => act([{type: 'pointerUp', button: 0}]),
        click: async (px, py) => {
          await move(px, py);
          await act([{type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]);
        },
      },
      evaluate: (fn, arg) => run(`return (${fn}).apply(null, arguments)`, [arg]),
      waitForFunction: async (fn, arg, options) => {
        const until = Date.now() + options.timeout;
        while (Date.now() < until) {
          if (await page.evaluate(fn, arg)) return;
          await sleep(200);
        }
        throw new Error('timed out waiting for ' + fn);
      },
      waitForTimeout: sleep,
      screenshot: async () => Buffer.from(await call('GET', at('/screenshot')), 'base64'),
      viewportSize: () => ({width, height}),
    };
    // The app's lines, which the page keeps as it hands them to the console.
    await playInEngine(name, page, () => run('return window.pageLines.slice()'), plan);
    // Its driver takes touch actions but hands them to the page as mouse events (no touchstart
    // reaches it), so the play goes by mouse.
    figures.push(`${name} (MiniBrowser ${
        session.capabilities
            .browserVersion}): The Study to its first drag by mouse (its driver's touch actions reach the page as mouse events)`);
  } finally {
    if (session) await call('DELETE', `/session/${session.sessionId}`).catch(() => {});
    driver.kill();
  }
}

// Debian's chromium, headless, drawing with SwiftShader.
const kLaunch = {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: [
    '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required'
  ],
};

(async () => {
  const browser = await chromium.launch(kLaunch);
  try {
    await serverHeaders();
    await slowLink(browser);
    await offline(browser);
    await installable();
    await upright(browser);
    await stillTitle(browser);
    const desktop = await browser.newContext({viewport: {width: 960, height: 576}});
    await playByHand(desktop, 'desktop', (page, [x, y]) => page.mouse.click(x, y));
    const plan = handPlan();
    await playStudyByHand(desktop, 'desktop', kMouse, plan);
    for (const name of kScripts) await playScript(desktop, name);
    await desktop.close();
    // A phone held sideways, touch only.
    const phone = await browser.newContext({
      viewport: {width: 851, height: 393},
      deviceScaleFactor: 2.75,
      isMobile: true,
      hasTouch: true,
    });
    await playByHand(phone, 'phone', (page, [x, y]) => page.touchscreen.tap(x, y));
    await playStudyByHand(phone, 'phone', kTouch, plan);
    await phone.close();
    await firefox(plan);
    await webkit(plan);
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
