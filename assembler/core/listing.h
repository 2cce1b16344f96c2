// The assembly listing.
#pragma once

#include <span>

struct pseudo_entry;

// This module's rows of the directive table.
std::span<const pseudo_entry> listing_pseudo_list();
