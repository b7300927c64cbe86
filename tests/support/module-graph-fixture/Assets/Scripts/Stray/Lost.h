#pragma once
// A folder the graph does not list: the folder check must name it.
