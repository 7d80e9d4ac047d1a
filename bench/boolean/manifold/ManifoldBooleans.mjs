// The boolean benchmark's Manifold rows: reads the operand pairs the
// benchmark wrote (build/.../bench-data/manifold), and times Manifold's
// union, intersection and difference of each pair cold, as our rows run:
// both operands built from the bare triangles in every call and the
// result's triangles taken out. Each row runs in repetitions of batches
// of at least the minimum time; the median time per call of the
// repetitions is printed with the result's volume (measured outside the
// timing), one line per row:
//   row <pair> <unite|subtract|intersect> <seconds per call> <volume> <triangles>
// A pair Manifold refuses prints "refused <pair> <status>".
// Usage: node ManifoldBooleans.mjs <modules folder> <data folder> <repetitions> <minimum seconds> <pair>...
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

const [modules, data, repetitionArg, minimumArg, ...pairs] = process.argv.slice(2);
const repetitions = Math.max(1, Number.parseInt(repetitionArg, 10) || 1);
const minimum = Math.max(0.01, Number.parseFloat(minimumArg) || 0.5);

const {default: Module} = await import(pathToFileURL(join(modules, 'node_modules', 'manifold-3d', 'manifold.js')).href);
const wasm = await Module();
wasm.setup();
const {Manifold, Mesh} = wasm;

// One operand file: "QMBM", the point and triangle counts (uint32), the
// points as float32 triples, the triangles as uint32 triples, little-endian.
function readOperand(path) {
  const bytes = readFileSync(path);
  if (bytes.length < 12 || bytes.toString('latin1', 0, 4) !== 'QMBM') throw new Error(`${path}: not an operand file`);
  const points = bytes.readUInt32LE(4), triangles = bytes.readUInt32LE(8);
  if (bytes.length !== 12 + 12 * points + 12 * triangles) throw new Error(`${path}: wrong size`);
  const copy = Uint8Array.prototype.slice.call(bytes, 12);
  return {
    vertProperties: new Float32Array(copy.buffer, 0, 3 * points),
    triVerts: new Uint32Array(copy.buffer, 12 * points, 3 * triangles),
  };
}

function build(operand) {
  const mesh = new Mesh({numProp: 3, vertProperties: operand.vertProperties, triVerts: operand.triVerts});
  return new Manifold(mesh);
}

const operations = {
  unite: (a, b) => a.add(b),
  subtract: (a, b) => a.subtract(b),
  intersect: (a, b) => a.intersect(b),
};

// One call: both operands built, the operation evaluated (Manifold's
// booleans are lazy: taking the mesh out runs them), everything freed.
function call(a, b, operation, keep) {
  const first = build(a), second = build(b);
  const result = operations[operation](first, second);
  const mesh = result.getMesh();
  const figures = keep ? {volume: result.volume(), triangles: mesh.triVerts.length / 3} : null;
  result.delete();
  second.delete();
  first.delete();
  return figures;
}

for (const pair of pairs) {
  const a = readOperand(join(data, `${pair}.a.bin`)), b = readOperand(join(data, `${pair}.b.bin`));
  const probe = build(a), other = build(b);
  const status = [probe.status(), other.status()].find((s) => s !== 'NoError' && s !== 0 && s?.value !== 0);
  probe.delete();
  other.delete();
  if (status !== undefined) {
    console.log(`refused ${pair} ${String(status?.constructor?.name ?? status)}`);
    continue;
  }
  for (const operation of Object.keys(operations)) {
    const figures = call(a, b, operation, true);  // also the warm-up
    const times = [];
    for (let r = 0; r < repetitions; ++r) {
      let calls = 0;
      const start = process.hrtime.bigint();
      let elapsed = 0;
      do {
        call(a, b, operation, false);
        ++calls;
        elapsed = Number(process.hrtime.bigint() - start) * 1e-9;
      } while (elapsed < minimum);
      times.push(elapsed / calls);
    }
    times.sort((x, y) => x - y);
    const n = times.length;
    const median = n % 2 ? times[(n - 1) / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    console.log(`row ${pair} ${operation} ${median} ${figures.volume} ${figures.triangles}`);
  }
}
