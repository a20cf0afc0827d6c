#include "app/shell/BatchContext.h"

#include <cerrno>

#include "app/core/BoundedWriter.h"
#include "base/StopState.h"

void BatchContext::PrintResult(std::string_view text) {
    ResultLines& lines = TheResultLines();
    int error = 0;
    const bool failedBefore = lines.Failed(error);
    lines.Print(text);
    // A stop noted by the time the write failed: it may have come during it.
    if (!failedBefore && lines.Failed(error)) readerEndedByStop = error == EPIPE && StopSignal() != 0;
}
