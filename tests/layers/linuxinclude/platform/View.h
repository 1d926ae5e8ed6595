#pragma once

// The neutral header callers include.
struct View {};
