#pragma once
// The component family: include this to get all four.
