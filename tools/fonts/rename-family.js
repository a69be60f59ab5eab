// Replaces a text in every name record of a TrueType/OpenType file and rewrites the file with fresh
// checksums. Fontsource cuts Nunito from a variable font whose default instance names the family
// "Nunito ExtraLight"; the terminal asks for "Nunito".
// Usage: node rename-family.js <file> <from> <to>
'use strict';
const fs = require('fs');

const [file, from, to] = process.argv.slice(2);
const font = fs.readFileSync(file);
const numTables = font.readUInt16BE(4);
const tables = [];
for (let i = 0; i < numTables; i++) {
  const at = 12 + i * 16;
  const tag = font.toString('latin1', at, at + 4);
  const offset = font.readUInt32BE(at + 8);
  const length = font.readUInt32BE(at + 12);
  tables.push({ tag, data: Buffer.from(font.subarray(offset, offset + length)) });
}

function encode(text, platformId) {
  if (platformId === 1) return Buffer.from(text, 'latin1');
  const b = Buffer.alloc(text.length * 2);
  for (let i = 0; i < text.length; i++) b.writeUInt16BE(text.charCodeAt(i), i * 2);
  return b;
}
function decode(buf, platformId) {
  if (platformId === 1) return buf.toString('latin1');
  let s = '';
  for (let i = 0; i + 1 < buf.length; i += 2) s += String.fromCharCode(buf.readUInt16BE(i));
  return s;
}

const name = tables.find((t) => t.tag === 'name');
const n = name.data;
const count = n.readUInt16BE(2);
const storage = n.readUInt16BE(4);
const records = [];
let changed = 0;
for (let i = 0; i < count; i++) {
  const at = 6 + i * 12;
  const r = {
    platformId: n.readUInt16BE(at), encodingId: n.readUInt16BE(at + 2), languageId: n.readUInt16BE(at + 4),
    nameId: n.readUInt16BE(at + 6),
  };
  const len = n.readUInt16BE(at + 8);
  const off = n.readUInt16BE(at + 10);
  let text = decode(n.subarray(storage + off, storage + off + len), r.platformId);
  const fromPs = from.replace(/ /g, '');
  const toPs = to.replace(/ /g, '');
  const next = text.split(from).join(to).split(fromPs).join(toPs);
  if (next !== text) changed++;
  r.bytes = encode(next, r.platformId);
  records.push(r);
}
if (!changed) {
  console.error(`rename-family: "${from}" not found in ${file}`);
  process.exit(1);
}
const header = Buffer.alloc(6 + count * 12);
header.writeUInt16BE(0, 0);
header.writeUInt16BE(count, 2);
header.writeUInt16BE(6 + count * 12, 4);
let strOffset = 0;
records.forEach((r, i) => {
  const at = 6 + i * 12;
  header.writeUInt16BE(r.platformId, at);
  header.writeUInt16BE(r.encodingId, at + 2);
  header.writeUInt16BE(r.languageId, at + 4);
  header.writeUInt16BE(r.nameId, at + 6);
  header.writeUInt16BE(r.bytes.length, at + 8);
  header.writeUInt16BE(strOffset, at + 10);
  strOffset += r.bytes.length;
});
name.data = Buffer.concat([header, ...records.map((r) => r.bytes)]);

function checksum(buf) {
  const padded = Buffer.concat([buf, Buffer.alloc((4 - (buf.length % 4)) % 4)]);
  let sum = 0;
  for (let i = 0; i < padded.length; i += 4) sum = (sum + padded.readUInt32BE(i)) >>> 0;
  return sum;
}

const head = tables.find((t) => t.tag === 'head');
head.data.writeUInt32BE(0, 8);
const dirSize = 12 + numTables * 16;
const out = [Buffer.from(font.subarray(0, 12))];
const dir = Buffer.alloc(numTables * 16);
let offset = dirSize;
const bodies = [];
tables.forEach((t, i) => {
  dir.write(t.tag, i * 16, 'latin1');
  dir.writeUInt32BE(checksum(t.data), i * 16 + 4);
  dir.writeUInt32BE(offset, i * 16 + 8);
  dir.writeUInt32BE(t.data.length, i * 16 + 12);
  const padded = Buffer.concat([t.data, Buffer.alloc((4 - (t.data.length % 4)) % 4)]);
  bodies.push(padded);
  offset += padded.length;
});
out.push(dir, ...bodies);
const result = Buffer.concat(out);
const headOffset = dir.readUInt32BE(tables.indexOf(head) * 16 + 8);
result.writeUInt32BE((0xb1b0afba - checksum(result)) >>> 0, headOffset + 8);
fs.writeFileSync(file, result);
