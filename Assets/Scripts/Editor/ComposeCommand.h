#pragma once
// `tailor compose`: the clothing template composed from PNG or JPEG files, written as PNG.
//
//   tailor compose --slots S0,S1,...,S9 [--mask M] --background B [--tshirt] [--export] --out OUT
//
// Ten face images for shirts and pants, six for a T-shirt; --export composes for saving (alpha
// 0.4 on half-covered pixels) instead of for the preview. Exit codes: 0 written, 2 bad arguments
// or input files (nothing written), 1 the output could not be written (nothing left behind).

namespace tailor {

// `argv` holds the arguments after the word "compose".
int RunComposeCommand(int argc, char** argv);

}  // namespace tailor
