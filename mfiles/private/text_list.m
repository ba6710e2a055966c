function list = text_list(list, what)
  % LIST, names or texts, as the engine takes a list: a 1-by-n cell. A char row is a list of one, a
  % cell of any shape (a column, {}) is made a row, MATLAB strings become char rows. Anything else
  % is refused; what the cell holds is for the engine to judge. WHAT names the input.
  if ~iscell(list) && ~ischar(list), list = plain(list); end
  if ischar(list) && size(list, 1) <= 1
    list = {list};
  elseif iscell(list)
    list = plain(reshape(list, 1, []));
  else
    refuse('invalid_argument', '%s must be a cell of char rows, not %s', what, what_is(list));
  end
end
