#!/usr/bin/perl
# Makes compound documents with summary information.
use strict;
use warnings;
use Spreadsheet::WriteExcel;

sub workbook {
    my ($name, $rows, %properties) = @_;
    my $book = Spreadsheet::WriteExcel->new($name) or die "cannot make $name";
    $book->set_properties(created => [0, 0, 12, 16, 10, 106], %properties) if %properties;
    $book->add_worksheet->write_col(0, 0, [1 .. $rows]);
    $book->close;
}

workbook('budget.xls', 3, title => 'Budget 2007', author => "Zo\xEB \xC5berg", subject => 'Household',
    keywords => 'rent; food', comments => '');
# Its summary is too long for the small sectors.
workbook('large.xls', 600, title => 'Long', comments => 'word ' x 1000);
workbook('bare.xls', 3);
