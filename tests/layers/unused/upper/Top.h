/*
 * One empty struct, with no include of the lower header.
 */
#pragma once

struct Top {};
