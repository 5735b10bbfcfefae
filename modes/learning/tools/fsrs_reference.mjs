// Prints the expected values of tests/test_modes_memory_model.cpp from the ts-fsrs package, the
// reference our memory model is checked against. Not part of the build; ts-fsrs is installed
// outside the repository:
//   mkdir -p /tmp/fsrs-ref && cd /tmp/fsrs-ref && npm install ts-fsrs
//   node /path/to/modes/learning/tools/fsrs_reference.mjs   (run from /tmp/fsrs-ref)
// Default FSRS-6 weights, short-term (same-day) reviews on, no fuzz.
import { createRequire } from "node:module";

const require = createRequire(process.cwd() + "/");
const { FSRSAlgorithm, FSRSVersion, generatorParameters, default_w } = require("ts-fsrs");

const grades = { 1: "Again", 2: "Hard", 3: "Good", 4: "Easy" };

// Each history: [day of the review, grade], days counted from the first review.
// Keep in the same order as the table in the test.
const histories = [
    ["good at each due day", "due", [3, 3, 3, 3, 3, 3]],
    ["again then good the same day", [[0, 1], [0, 3], [1, 3], [4, 3], [15, 3]]],
    ["hard start, reviews late", [[0, 2], [5, 3], [30, 3], [200, 2]]],
    ["easy start, easy again", [[0, 4], [10, 4], [60, 4], [400, 4]]],
    ["lapse after a long stability", [[0, 3], [3, 3], [12, 3], [50, 3], [400, 1], [400, 3], [401, 3]]],
    ["reviewed early", [[0, 3], [1, 3], [2, 3], [3, 4]]],
    ["many misses push difficulty up", [[0, 1], [1, 1], [2, 1], [3, 1], [4, 1], [5, 1], [6, 1], [7, 1], [8, 3]]],
    ["same day again and again", [[0, 3], [0, 1], [0, 2], [0, 3], [0, 4], [1, 3]]],
    ["a long gap after a miss", [[0, 1], [3000, 2], [3001, 4]]],
    ["slow but right each time", "due", [2, 2, 2, 2, 2]],
];

const algorithm = new FSRSAlgorithm(generatorParameters({ enable_short_term: true, enable_fuzz: false }));

function row(values) {
    return "{" + values.join(", ") + "}";
}

function num(x) {
    return Number.isFinite(x) ? x.toPrecision(12) : "kNoRecall";
}

console.log(`// ${FSRSVersion}; weights ${JSON.stringify(default_w)}`);
console.log("// histories: {day, grade, recall before, stability, difficulty, interval}");
for (const [name, ...rest] of histories) {
    let state = null;
    let last = 0;
    let day = 0;
    const steps = [];
    const reviews = rest[0] === "due" ? rest[1].map((g) => [null, g]) : rest[0];
    for (const [given, g] of reviews) {
        if (given !== null) day = given;
        const t = state ? day - last : 0;
        const r = state ? algorithm.forgetting_curve(t, state.stability) : NaN;
        state = algorithm.next_state(state, t, g);
        const interval = algorithm.next_interval(state.stability, t);
        steps.push(row([day, "Grade::" + grades[g], num(r), num(state.stability), num(state.difficulty), interval]));
        last = day;
        day += interval; // a history without days is reviewed on each due day
    }
    console.log(`{"${name}", {${steps.join(", ")}}},`);
}

// Intervals for a stability and a desired retention.
console.log("// intervals: {stability, retention, days}");
const stabilities = [0.212, 1, 2.3065, 10, 100, 5000, 36500];
const retentions = [0.7, 0.8, 0.9, 0.95, 0.99];
const rows = [];
for (const s of stabilities) {
    for (const rr of retentions) {
        const a = new FSRSAlgorithm(generatorParameters({ request_retention: rr, enable_fuzz: false }));
        rows.push(row([s, rr, a.next_interval(s, 0)]));
    }
}
console.log(rows.join(",\n") + ",");

// Predicted recall after some days.
console.log("// recall: {stability, days, recall}");
const recall = [];
for (const s of [0.212, 3, 30]) {
    for (const t of [0, 1, 3, 30, 365]) {
        recall.push(row([s, t, num(algorithm.forgetting_curve(t, s))]));
    }
}
console.log(recall.join(",\n") + ",");
