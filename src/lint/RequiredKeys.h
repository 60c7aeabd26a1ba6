// The one list of resource keys the program asks for, used by
// `twk208-cli lint`: every module's list of the keys it reads
// (text/ResourceKeys.h), gathered here, above every layer that reads them.
// A module with a new list adds it to AllRequiredKeys() in RequiredKeys.cpp.
#pragma once

#include <vector>

#include "text/ResourceKeys.h"

namespace twk {

std::vector<KeyUse> AllRequiredKeys();

}  // namespace twk
