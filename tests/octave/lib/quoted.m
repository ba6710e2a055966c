function q = quoted(text)
  % TEXT as one shell word.
  q = ['''' strrep(text, '''', '''\''''') ''''];
end
