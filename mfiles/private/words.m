function list = words(set)
  % The words the functions take where a word goes, one list per SET: the only place they are
  % written. word_arg checks a word against its list, and functionSignatures.json offers the same
  % lists for completion in MATLAB (its test reads them from here).
  switch set
    case 'times'
      list = {'datenum', 'posix', 'datetime'};
    case 'source'
      list = {'device', 'cache', 'cache-device'};
    case 'event'
      list = {'change', 'periodic', 'archive', 'user', 'config', 'data_ready'};
    case 'listing'
      list = {'exported', 'defined'};
    case 'owner'
      list = {'class', 'server'};
    case 'each'
      list = {'each'};
  end
end
