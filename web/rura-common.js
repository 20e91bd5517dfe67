// What both of the page's modes share: the order the chosen files are taken
// in, and the text of a log axis's ticks.
"use strict";

window.rura = (function () {
  // A direction a file's name ends with, as K-NET and KiK-net name their
  // files (.NS, .EW, .UD; .NS1 ... .UD2): north-south, east-west, up-down,
  // the order the command line takes them in.
  const DIRECTIONS = { NS: 0, EW: 1, UD: 2 };
  function directionOf(name) {
    const m = /\.(NS|EW|UD)([0-9]?)$/i.exec(name);
    return m ? { rest: name.slice(0, m.index) + "." + m[2], rank: DIRECTIONS[m[1].toUpperCase()] } : null;
  }

  // The components in one order everywhere: files named by their direction
  // as NS, EW, UD (of one station and sensor, together); any others by name.
  //   ["A.EW", "A.UD", "A.NS"] -> ["A.NS", "A.EW", "A.UD"]; ["H2.AT2", "H1.AT2"] -> ["H1.AT2", "H2.AT2"]
  function componentOrder(files) {
    const key = (f) => {
      const d = directionOf(f.name);
      return d ? [d.rest, d.rank] : [f.name, -1];
    };
    return files.slice().sort((a, b) => {
      const [x, i] = key(a);
      const [y, j] = key(b);
      return x < y ? -1 : x > y ? 1 : i - j;
    });
  }

  // A tick's text on a log axis: the number as written, never rounded to
  // "0": 0.0001 -> "0.0001", 1e-5 -> "1e-5", 20 -> "20", 2e5 -> "2e5".
  function tickText(v) {
    if (v === null || v === undefined || !Number.isFinite(v)) return "";
    const a = Math.abs(v);
    if (a !== 0 && (a < 1e-4 || a >= 1e5)) return v.toExponential().replace(/\.?0*e\+?/, "e");
    return String(Number(v.toPrecision(6)));
  }
  const logTicks = (u, splits) => splits.map(tickText);

  // A log scale that runs from the first value to the last, not to the
  // decades around them (periods to 20 s end at 20 s, not 100 s).
  function spanOf(values) {
    const present = values.filter((v) => typeof v === "number" && v > 0);
    if (present.length === 0) return [0.01, 10];
    const low = Math.min(...present);
    const high = Math.max(...present);
    return low === high ? [low / 2, high * 2] : [low, high];
  }

  return { componentOrder, tickText, logTicks, spanOf };
})();
