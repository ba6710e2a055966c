classdef standin_string
  % A stand-in for MATLAB's string arrays in a host without them (Octave): it holds a cell of texts
  % and answers char, cellstr and isscalar as a string array would, so that the functions' string
  % conversion can be tested here with isa(x, 'standin_string') for isstring.
  properties
    texts = {};
  end
  methods
    function s = standin_string(texts)
      if ischar(texts), texts = {texts}; end
      s.texts = texts;
    end
    function c = char(s)
      c = char(s.texts{:});
    end
    function c = cellstr(s)
      c = s.texts;
    end
    function t = isscalar(s)
      t = numel(s.texts) == 1;
    end
  end
end
