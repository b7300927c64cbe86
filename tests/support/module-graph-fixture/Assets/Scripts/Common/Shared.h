#pragma once
// A shared header with nothing above it.
