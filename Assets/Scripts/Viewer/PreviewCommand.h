#pragma once
// `tailor preview`: a clothing template shown on the 3D avatar, drawn without a window.
//
//   tailor preview --template FILE [--kind shirt|pants|tshirt] [--model N] [--yaw DEG]
//                  [--pitch DEG] [--dark] [--size WxH] --out PNG
//
// Shirts and pants take a 585 x 559 template; a T-shirt takes its front picture, which goes on
// the torso front at 128 x 128. Exit codes: 0 written, 2 bad arguments or an unreadable or
// wrong-size template (nothing written), 1 the picture could not be written.

namespace tailor {

// `argv` holds the arguments after the word "preview".
int RunPreviewCommand(int argc, char** argv);

}  // namespace tailor
