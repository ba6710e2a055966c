function list = list_arg(list, what)
  % LIST, a cell or a struct array meant as a list, as the engine takes one: a 1-by-n row. A row, a
  % column or an empty array is one; a matrix (m-by-n, m and n above 1, or more dimensions) is
  % refused, since read column after column it would be a list in an order nobody wrote. WHAT names
  % the input in the message.
  if ~(ndims(list) == 2 && (size(list, 1) <= 1 || size(list, 2) <= 1)) && ~isempty(list)
    refuse('invalid_argument', '%s must be a row or a column, not %s', what, what_is(list));
  end
  list = reshape(list, 1, []);
end
