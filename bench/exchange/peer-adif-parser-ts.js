// The peer of the ADIF benchmark: adif-parser-ts reads the same file and counts the records
// with a call and a grid. Installed by setup-peer.sh into ./peer (not committed).
const fs = require('fs');
const { AdifParser } = require('./peer/node_modules/adif-parser-ts');
const text = fs.readFileSync(process.argv[2], 'utf8');
const adif = AdifParser.parseAdi(text);
let withGrid = 0;
for (const record of adif.records) if (record.call && record.gridsquare) withGrid++;
console.log(withGrid);
