/*
 * Loads a data file in stages, any of which can end the load with its own result: parse into a
 * temporary set, settle the frequency scale, make room, commit. The target receives data only at
 * the commit, so an unreadable file or a cancelled question costs it nothing.
 */
#include "corvane/document/files/DataSetLoader.h"

namespace corvane {

DataSetLoadResult LoadDataSetFile(const std::string& path, ScanDataSet& target, const DataSetReadSettings& settings,
                                  bool quiet, const DataSetLoadHooks& hooks)
{
    DataSetLoadResult result;
    ParsedDataSet parsed;
    DataSetReadResult read = ReadDataSetFile(path, settings, parsed);
    if (!read.ok) {
        result.messageId = read.messageId;
        result.systemError = read.systemError;
        result.line = read.line;
        return result;
    }

    FrequencyScale scale = parsed.scale;
    // A quiet load never asks and takes linear. Only the hook's answer can leave the scale
    // unclear, which the next test treats as a cancel.
    if (scale == FrequencyScale::Unclear)
        scale = (quiet || !hooks.chooseScale) ? FrequencyScale::Linear : hooks.chooseScale();
    if (scale == FrequencyScale::Unclear) {
        result.status = LoadStatus::Cancelled;
        return result;
    }

    if (NeedsGrowth(parsed, target)) {
        const int points = parsed.pointCount + 1;
        if (hooks.growBuffers && !hooks.growBuffers(points)) {
            result.messageId = kMsgTooManyPoints;
            result.showWhenQuiet = true;
            return result;
        }
        // Also set when there is no hook, and it stays set if the commit then fails.
        result.grewBuffers = true;
    }
    if (!CommitDataSet(parsed, scale, target)) {
        result.messageId = kMsgTooManyPoints;
        result.showWhenQuiet = true;
        return result;
    }

    result.status = LoadStatus::Loaded;
    result.pointCount = parsed.pointCount;
    result.lowestHz = parsed.StartHz();
    result.highestHz = parsed.StopHz();
    // The load still counts as done; the message only reports that no known parameter was found.
    if (parsed.validity == 0) {
        result.messageId = kMsgUnknownDataType;
        result.showWhenQuiet = true;
    }
    return result;
}

} // namespace corvane
