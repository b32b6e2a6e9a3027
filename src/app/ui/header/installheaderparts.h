#pragma once

// Makes every new detail pane use this area's parts: the header, the description section, the
// review and merge buttons of the toolbar and the agent-run banner. Call once at start.
void installHeaderParts();
