/*
 * One empty struct in a header that includes nothing.
 */
#pragma once

struct Bottom {};
