/*
 * Defines the single settings object, holding its defaults until options change them.
 */
#include "assembler/core/settings.h"

run_settings settings;
