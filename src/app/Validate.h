#pragma once
// --validate: loads every data file, prints each error (file, JSON path,
// problem) and a count, and returns 1 on any error, 0 when the data is clean.

#include "app/Options.h"

namespace App {

[[nodiscard]] int RunValidation(const Options& options);

}  // namespace App
