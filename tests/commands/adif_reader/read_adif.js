// Reads an ADI file with adif-parser-ts and prints what it found as JSON: the header text and
// every record's fields, keys sorted, characters beyond ASCII escaped, so that a test can
// compare the output byte for byte.
'use strict';
const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

const file = process.argv[2];
if (!file) {
  console.error('usage: node read_adif.js FILE.ADI');
  process.exit(2);
}
// One character a byte, so that ADIF lengths count bytes.
const parsed = AdifParser.parseAdi(fs.readFileSync(file, 'latin1'));
const sorted = (fields) =>
  Object.fromEntries(Object.keys(fields).sort().map((key) => [key, fields[key]]));
const result = {
  header: parsed.header ? sorted(parsed.header) : null,
  records: (parsed.records || []).map(sorted),
};
const json = JSON.stringify(result).replace(
  /[\u007f-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
process.stdout.write(json + '\n');
