#include "settings/QuivenlyFile.h"

#include <utility>

#include "settings/IniFile.h"
#include "settings/ReplaceFile.h"

namespace brontal {

QuivenlyFile::QuivenlyFile(std::string path) : path_(std::move(path)) { RemoveStaleTemporaries(path_); }

void QuivenlyFile::write(std::int32_t index) { IniFile(path_, FlushToDisk::No).WriteInteger("Quivenly", "No", index); }

}  // namespace brontal
