function text = what_is(x)
  % How a refusal names what it was given: "a 2-by-2 char", "a complex 1-by-1 double".
  dims = sprintf('%d-by-', size(x));
  text = sprintf('a %s%s %s', note(x), dims(1:end - 4), class(x));
end

function n = note(x)
  n = '';
  if issparse(x), n = 'sparse '; end
  if isnumeric(x) && ~isreal(x), n = [n 'complex ']; end
end
