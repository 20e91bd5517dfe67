// The page: takes the record and the damping factor, has the worker run the
// program on them, then shows the count line or the run diagnostic, plots
// both files and offers them for download.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  const form = $("run-form");
  const recordInput = $("record-files");
  const unitInput = $("unit");
  const dampingInput = $("damping");
  const computeButton = $("compute");
  const statusLine = $("status");
  const errorBox = $("error");
  const velocityLink = $("download-velocity");
  const spectraLink = $("download-spectra");
  const recordLink = $("download-record");
  const importLine = $("import-message");
  const windowInput = $("window");
  const windowRange = $("window-range-field");
  const windowStart = $("window-start");
  const windowEnd = $("window-end");

  // The start and end fields show with "From … to …", also when the
  // browser restores the form's choices on coming back to the page.
  const showWindowRange = () => {
    windowRange.hidden = windowInput.value !== "range";
  };
  windowInput.addEventListener("change", showWindowRange);
  showWindowRange();

  // rura-import's window options, as a console user would type them.
  function windowOptions() {
    if (windowInput.value === "strong") return ["--window", "strong"];
    if (windowInput.value !== "range") return [];
    const options = [];
    if (windowStart.value.trim()) options.push("--start", windowStart.value.trim());
    if (windowEnd.value.trim()) options.push("--end", windowEnd.value.trim());
    return options;
  }

  // ?kernel=resp runs the scalar sweep instead of the SIMD128 one (for
  // timing; the results are the same).
  const kernel = new URLSearchParams(location.search).get("kernel") || "";

  function spectraNameFor(recordName) {
    const dot = recordName.lastIndexOf(".");
    return (dot > 0 ? recordName.slice(0, dot) : recordName) + "-spectra.csv";
  }

  // ---- labels from the record's header --------------------------------

  const UNKNOWN_UNITS = ["record unit", "record unit·s", "record unit·s²"];

  // Units of acceleration, velocity and displacement for an acceleration
  // unit, or null: "cm/s^2", "gal" -> cm/s², cm/s, cm; "g" -> g, g·s, g·s².
  function unitLabels(text) {
    let t = text.trim().toLowerCase().replace(/ /g, "");
    for (const [from, to] of [["²", "2"], ["**2", "2"], ["^2", "2"], ["sec", "s"], ["/s/s", "/s2"]])
      t = t.split(from).join(to);
    if (t === "g") return ["g", "g·s", "g·s²"];
    if (t === "gal") t = "cm/s2";
    const match = /^([a-z]+)\/s2$/.exec(t);
    return match ? [match[1] + "/s²", match[1] + "/s", match[1]] : null;
  }

  // The first four non-blank lines, unquoted; "components: a, b, c" names
  // the components and "units: ..." the unit.
  function recordLabels(bytes) {
    const text = new TextDecoder("latin1").decode(bytes.subarray(0, 65536));
    const values = [];
    for (let line of text.split(/\r?\n/)) {
      line = line.trim();
      if (!line) continue;
      const quote = line[0];
      if ((quote === '"' || quote === "'") && line.indexOf(quote, 1) > 0)
        line = line.slice(1, line.indexOf(quote, 1)).trim();
      values.push(line);
      if (values.length === 4) break;
    }
    let components = null;
    let units = null;
    for (const value of values) {
      let m = /^components?\s*[:=]\s*(.+)$/i.exec(value);
      if (m && !components) {
        // "NS (0 deg), UD (vertical)": the orientation in parentheses is no part of the name.
        const list = m[1].replace(/\s*\((?!zeros\))[^)]*\)/g, "").trim();
        const names = list.split(/[,;]/.test(list) ? /[,;]/ : /\s+/).map((n) => n.trim());
        if (names.length === 3 && names.every((n) => n)) components = names;
      }
      m = /^units?\s*[:=]\s*(.+)$/i.exec(value);
      if (m && !units) units = unitLabels(m[1]);
    }
    return {
      title: values[0] || "",
      components: components || ["component 1", "component 2", "component 3"],
      units: units || UNKNOWN_UNITS,
    };
  }

  // ---- plots ----------------------------------------------------------

  const COLOURS = ["#1f5fa8", "#c0392b", "#2e8b57"];
  const plots = [];

  // Rows of a written CSV file as numbers; a field of asterisks (a value
  // too wide for its field) becomes a gap.
  function csvColumns(bytes, count) {
    const lines = new TextDecoder().decode(bytes).split("\n").slice(1);
    const columns = Array.from({ length: count }, () => []);
    for (const line of lines) {
      if (!line.trim()) continue;
      const fields = line.split(",");
      for (let c = 0; c < count; c++) {
        const v = Number(fields[c]);
        columns[c].push(Number.isFinite(v) ? v : null);
      }
    }
    return columns;
  }

  function panelWidth(container) {
    return Math.max(280, Math.floor(container.clientWidth) - 4);
  }

  function addPlot(container, title, options, data) {
    const figure = document.createElement("figure");
    figure.className = "panel";
    figure.setAttribute("aria-label", title);
    container.appendChild(figure);
    const plot = figure.ruraPlot = new uPlot(
      Object.assign({ title, width: panelWidth(figure), height: 240, legend: { live: false } }, options),
      data, figure);
    plots.push({ plot, figure });
  }

  function clearPlots() {
    for (const { plot } of plots.splice(0)) plot.destroy();
    $("velocity-plots").replaceChildren();
    $("spectra-plots").replaceChildren();
  }

  function drawVelocity(bytes, labels) {
    const [time, ...velocity] = csvColumns(bytes, 4);
    const container = $("velocity-plots");
    $("velocity-section").hidden = false; // shown first, so that panels take its width
    velocity.forEach((v, c) => {
      addPlot(container, "Ground velocity, " + labels.components[c], {
        scales: { x: { time: false } },
        axes: [{ label: "Time (s)" }, { label: "Velocity (" + labels.units[1] + ")", size: 60 }],
        series: [{ label: "time (s)" }, { label: labels.components[c], stroke: COLOURS[c], width: 1 }],
      }, [time, v]);
    });
  }

  function drawSpectra(bytes, labels) {
    const [period, ...peaks] = csvColumns(bytes, 13);
    const kinds = [
      ["Absolute acceleration", "Acceleration", labels.units[0]],
      ["Relative velocity", "Velocity", labels.units[1]],
      ["Absolute velocity", "Velocity", labels.units[1]],
      ["Relative displacement", "Displacement", labels.units[2]],
    ];
    const container = $("spectra-plots");
    $("spectra-section").hidden = false;
    kinds.forEach(([name, quantity, unit], k) => {
      addPlot(container, name + ", h = " + dampingInput.value.trim(), {
        // The period axis ends where the program's periods do (0.05 s to 15 s).
        scales: { x: { time: false, distr: 3, log: 10, range: () => window.rura.spanOf(period) } },
        axes: [{ label: "Period (s)", values: window.rura.logTicks }, { label: quantity + " (" + unit + ")", size: 60 }],
        series: [{ label: "period (s)" }].concat(labels.components.map((n, c) => (
          { label: n, stroke: COLOURS[c], width: 1.5 }))),
      }, [period, peaks[3 * k], peaks[3 * k + 1], peaks[3 * k + 2]]);
    });
  }

  let resizeTimer = 0;
  window.addEventListener("resize", () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => {
      for (const { plot, figure } of plots) plot.setSize({ width: panelWidth(figure), height: 240 });
    }, 100);
  });

  // ---- a run ------------------------------------------------------------

  let worker = null;
  const links = [];

  function resetOutputs() {
    clearPlots();
    $("velocity-section").hidden = true;
    $("spectra-section").hidden = true;
    for (const url of links.splice(0)) URL.revokeObjectURL(url);
    importLine.textContent = "";
    for (const a of [velocityLink, spectraLink, recordLink]) {
      a.hidden = true;
      a.removeAttribute("href");
    }
    errorBox.textContent = "";
  }

  function offer(link, bytes, name) {
    const type = name.endsWith(".csv") ? "text/csv" : "text/plain";
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    links.push(url);
    link.href = url;
    link.download = name;
    link.textContent = "Download " + name;
    link.hidden = false;
  }

  function finish() {
    computeButton.disabled = false;
    document.body.removeAttribute("aria-busy");
  }

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    resetOutputs();
    const files = Array.from(recordInput.files || []);
    if (files.length === 0) {
      statusLine.textContent = "";
      errorBox.textContent = "Choose a record file.";
      recordInput.focus();
      return;
    }
    const damping = dampingInput.value;
    if (!damping.trim()) {
      statusLine.textContent = "";
      errorBox.textContent = "Type a damping factor, for example 0.05.";
      dampingInput.focus();
      return;
    }
    const chosen = [];
    for (const file of files)
      chosen.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    // Components in one order (NS, EW, UD by their directions, else by
    // name: H1, H2, UP): the order a browser lists chosen files in is its own.
    chosen.splice(0, chosen.length, ...window.rura.componentOrder(chosen));
    const unit = unitInput.value;
    computeButton.disabled = true;
    document.body.setAttribute("aria-busy", "true");
    statusLine.textContent = "Reading the record…";
    let countLine = "";
    if (!worker) worker = new Worker("rura-worker.js");
    const started = performance.now();

    worker.onmessage = (message) => {
      const data = message.data;
      if (data.type === "count") {
        countLine = data.line;
        statusLine.textContent = countLine;
        return;
      }
      if (data.type === "progress") {
        statusLine.textContent = (countLine ? countLine + " — " : "") + data.text;
        return;
      }
      finish();
      if (data.type === "failed") {
        statusLine.textContent = "";
        errorBox.textContent = "The computation could not run: " + data.message;
        return;
      }
      const imported = data.imported;
      if (imported && data.stage !== "import") {
        // rura-import's summary, and its notes (components cut to one length).
        importLine.textContent = (new TextDecoder().decode(imported.stdout) +
          new TextDecoder().decode(imported.stderr)).trim();
      }
      if (data.stage === "import") {
        window.ruraLastRun = {
          elapsedMs: performance.now() - started,
          workerMs: data.elapsedMs,
          stage: "import",
          ended: imported.ended,
          exitStatus: imported.exitStatus,
          kernel: kernel || "default",
        };
        statusLine.textContent = "Stopped: the files could not be imported";
        const message = new TextDecoder().decode(imported.stderr);
        errorBox.textContent = message || "The import ended without a message.";
        // A record longer than the program reads: the window is chosen above.
        if (message.includes(" the program reads (")) {
          importLine.textContent = "Choose the strongest part, or a window from … to … seconds, under " +
            "“Window of a long record”, and compute again.";
          windowInput.focus();
        }
        return;
      }
      const stderr = new TextDecoder().decode(data.stderr);
      const recordName = data.recordName;
      const labels = recordLabels(data.record);
      window.ruraLastRun = {
        stage: "program",
        imported: Boolean(imported),
        elapsedMs: performance.now() - started,
        workerMs: data.elapsedMs,
        ended: data.ended,
        exitStatus: data.exitStatus,
        kernel: kernel || "default",
      };
      if (data.ended === "exit" && data.exitStatus === 0 && data.velocity && data.spectra) {
        statusLine.textContent = countLine;
        errorBox.textContent = stderr;
        offer(velocityLink, data.velocity, "Ground-Vel.csv");
        offer(spectraLink, data.spectra, spectraNameFor(recordName));
        if (imported) offer(recordLink, data.record, recordName);
        drawVelocity(data.velocity, labels);
        drawSpectra(data.spectra, labels);
      } else {
        statusLine.textContent = countLine ? countLine + " — stopped" : "Stopped";
        errorBox.textContent = stderr || "The run ended without a diagnostic.";
      }
    };
    worker.postMessage({ files: chosen, unit, windowArgs: windowOptions(), damping, kernel });
  });
})();
