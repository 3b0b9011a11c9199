// The README's picture of the browser edition: the built page in chromium
// at 1024 × 768, at the zoom question of the default session, as a user
// sees it.
//
//   NODE_PATH=tests/web/node_modules node tools/web_page_picture.mjs PAGE OUT.png
import { resolve } from 'node:path';

import { Browser } from '../tests/web/session.mjs';

const [page, out] = process.argv.slice(2).map((path) => resolve(path));
process.env.TALVORIN_PAGE = page;
const browser = await Browser.launch();
const session = await browser.open();
await session.page.setViewport({ width: 1024, height: 768 });
await session.type('\n1\n1\n0\n-0.5\n20\n');
await session.page.screenshot({ path: out });
await session.close();
await browser.close();
