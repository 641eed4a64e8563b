// The configuration dialog of settings mode: a property sheet "Configurations"
// with the Preferences and About pages, modal and without a parent. OK makes
// the pages store into the Settings record and stores the record as the
// user's options; Cancel leaves both alone.
#pragma once

#include "shell/app_data.h"
#include "shell/option_store.h"

enum class ConfigOutcome { Stored, Cancelled, Failed };

ConfigOutcome RunConfigurationDialog(const AppData& data, OptionStore& store);
