// Depth only, for things placed by their own matrix.
import singlepass;
