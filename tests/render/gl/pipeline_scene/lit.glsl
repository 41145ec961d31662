import singlepass;
const bool use_lighting = true;
const bool use_shadow_map = true;
