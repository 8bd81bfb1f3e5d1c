#pragma once
// Runs a piece of a test where file modes apply. Root ignores them, so as root
// the piece runs in a child process that has dropped to the user "nobody";
// otherwise it runs here. The piece returns a text that the test checks.
#include <functional>
#include <optional>
#include <string>

namespace brontal::test {

// True when the current user, or nobody in the child, may create no file in
// the folder: then a read-only folder can be tested at all.
bool FolderRefusesNewFiles(const std::string& folder);

// The text the piece returned, or nothing when the child could not drop its
// privileges. An exception escaping the piece comes back as its message.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& piece);

}  // namespace brontal::test
