# What the content generators of tools/ share: numbers as the data files
# write them, and files written byte for byte, so that a generator run
# again gives the committed files unchanged.
package DataText;
use strict;
use warnings;
use Exporter qw(import);

our @EXPORT = qw(num write_data);

# At most four decimals, no trailing zeros, no "-0".
sub num {
    my ($v) = @_;
    my $text = sprintf('%.4f', $v);
    $text =~ s/0+$//;
    $text =~ s/\.$//;
    $text = '0' if $text eq '-0';
    return $text;
}

# The text as the file DIRECTORY/NAME, its bytes unchanged.
sub write_data {
    my ($directory, $name, $text) = @_;
    open(my $out, '>:raw', "$directory/$name") or die "$directory/$name: $!\n";
    print $out $text;
    close($out) or die "$directory/$name: $!\n";
}

1;
