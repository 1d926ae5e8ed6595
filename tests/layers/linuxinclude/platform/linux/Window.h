#pragma once

// A header of the Linux implementation alone.
struct Window {};
