// SPDX-License-Identifier: GPL-3.0-or-later
// The page of divergo. "Je sčítání komutativní?" sends N to the core and
// shows both sums; "Je harm. řada konvergentní?" starts a stagnation run
// whose reports (every 10000 terms) the core gives one by one. The worker
// handles a command that comes during a run at the next report, as the
// window does: a second run inside the first, or the order of summation.
// The sums come with the exact values behind them (exact.mjs); of the
// stagnation run only the final report is explained, as in the window, and
// its sum has the history over the run's reports.
// divergo.html?n=22 opens the page with 22 in N and runs the order of
// summation.
import { announce, enterRuns, registerServiceWorker, runFromLink } from './app.mjs';
import { createCoreClient } from './core-client.mjs';
import { attachField, showRecords } from './exact.mjs';

const core = createCoreClient({ show: showRecords });
const field = (id) => document.getElementById(id);

// Komutativita: N is read when the command is given.
async function Komutativita() {
  const { error } = await core.divergoOrder(field('EditN').value);
  announce(error ? 'Chyba.' : `Zleva ${field('EditZleva').value}, zprava ${field('EditZprava').value}.`);
}

// Each report as an event, for whoever follows the run's progress.
function reported({ done, depth }) {
  const detail = { secteno: field('EditSecteno').value, soucet: field('EditSoucet').value, done, depth };
  document.dispatchEvent(new CustomEvent('stagnationreport', { detail }));
}

async function Konvergence() {
  announce('Sčítám harmonickou řadu…');
  await core.stagnation(reported);
  announce(`Sečteno ${field('EditSecteno').value} členů, součet ${field('EditSoucet').value}.`);
}

field('Button2').addEventListener('click', Komutativita);
field('Button1').addEventListener('click', Konvergence);
field('Form1').addEventListener('submit', (event) => event.preventDefault());
for (const id of ['EditN', 'EditZleva', 'EditZprava']) enterRuns(field(id), Komutativita);
for (const id of ['EditSecteno', 'EditSoucet']) enterRuns(field(id), Konvergence);
// The fields' names in the window, which title the panel.
for (const [id, name] of [['EditZleva', 'součet zleva'], ['EditZprava', 'součet zprava'], ['EditSecteno', 'sečteno členů'], ['EditSoucet', 'součet v jednoduché přesnosti']]) {
  attachField(field(id), name);
}
runFromLink('n', field('EditN'), Komutativita);
registerServiceWorker();
