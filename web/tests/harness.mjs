// What the page tests share: where the builds are, the page served from
// 127.0.0.1, scratch folders, and headless Chromium opened on the page.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const PAGE_DIR = process.env.RURA_WEB_PAGE || path.join(ROOT, "build-web/page");
export const EXAMPLE = path.join(ROOT, "examples/synthetic-record.txt");
export const IMPORT_EXAMPLES = path.join(ROOT, "examples/import");
const BROWSER = process.env.RURA_CHROMIUM || "/usr/bin/chromium";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
};

// A static server of `folder` on a free port; nothing outside it is served.
export function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// A scratch folder (`scratch`) and a new empty folder in it at each call of
// `fresh()`.
export function scratchFolders(prefix) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  let count = 0;
  return {
    scratch,
    fresh() {
      const folder = path.join(scratch, String(++count));
      fs.mkdirSync(folder);
      return folder;
    },
  };
}

// PAGE_DIR served, and a headless Chromium with a profile in `scratch` and
// one page 1280 px wide that notes every request it makes in `requests`
// and saves downloads in `downloads`.
export async function openPage(scratch, downloads, requests) {
  const server = await serve(PAGE_DIR);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: BROWSER,
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, "profile-")),
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  page.on("request", (r) => requests.push(r.url()));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  return { server, origin, browser, page };
}

// Closes what openPage opened (what of it there is) and removes `scratch`.
export async function closePage(opened, scratch) {
  if (opened && opened.browser) await opened.browser.close();
  if (opened && opened.server) opened.server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
