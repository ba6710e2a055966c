function list = row_list(list)
  % A list of names or texts as the gateway takes it, a 1-by-n cell: one char row is a list of one,
  % and a cell of any shape (a column, {}) is made a row. Anything else is left for the gateway to
  % refuse.
  if ischar(list) && size(list, 1) <= 1
    list = {list};
  elseif iscell(list)
    list = reshape(list, 1, []);
  end
end
