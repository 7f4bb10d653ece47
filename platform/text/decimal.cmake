# Exact numbers: the decimal and fixed-point types, Delphi-compatible formatting of them.
list(APPEND velgor_platform_text_sources
  decimal.cpp
  currency.cpp
  delphi_format.cpp
)
# The database engine's NUMERIC and the one conversion of values for every output.
list(APPEND velgor_platform_text_sources
  numeric.cpp
  value_convert.cpp
)
