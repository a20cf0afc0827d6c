#pragma once
// The sample executable's dialogs, menu, icon and version block.
namespace writers {
class PeWriter;
void AddSampleDialogResources(PeWriter& pe);
}  // namespace writers
