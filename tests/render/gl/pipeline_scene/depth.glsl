import singlepass;
