#pragma once

// What the run layer's tests share: the catalogue texts (also the Korean
// catalogue) and the test file helpers.
#include "tests/common/CatalogueText.h"
#include "tests/common/TestFiles.h"
