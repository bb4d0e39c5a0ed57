#pragma once
// Which hardware plug-in library may be loaded: a configured name is looked up only in the user's
// plug-in folder, by its bare file name, and loaded only once the user has confirmed that very file
// (its name, size and modification time, kept in the folder's "confirmed" list). Plain functions,
// UI thread.

#include <optional>
#include <string>

namespace corvane {

// Message texts: a name with a folder refused (name, folder), not confirmed yet (name), the question
// before a first load (path), a library that cannot be used (path, system text).
inline constexpr int kMsgPluginNameRefused = 1861;
inline constexpr int kMsgPluginNotConfirmed = 1862;
inline constexpr int kMsgConfirmPlugin = 1863;
inline constexpr int kMsgPluginUnusable = 1864;

// The library file a bare configured name stands for in `folder`: "<folder>/lib<stem>.so" for a
// "<stem>.dll" name, "<folder>/<name>" otherwise; nullopt for a name with a folder in it.
std::optional<std::string> PluginFile(const std::string& folder, const std::string& name);

// Whether the file `name` stands for exists and is the file the user confirmed.
bool PluginConfirmed(const std::string& folder, const std::string& name);

// Records the user's confirmation of the file as it is now; false with the system's text when the
// file is missing or the list cannot be written.
bool ConfirmPlugin(const std::string& folder, const std::string& name, std::string* error = nullptr);

} // namespace corvane
